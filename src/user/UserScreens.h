#pragma once

namespace client {

// Registers the settings page ("settings"), the notice and privacy screens
// ("noticeSettings", "privacySettings"), their choice screens
// ("liveNoticeSettings", "dynamicNoticeSettings", "postVisibility"), the
// about page ("about"), the feedback page ("feedback"), the message centre
// ("messageCenter"), the personal data page ("myData"), a user's page ("userInfo": "userID", "isNewsGoto") and the
// follows and fans lists ("socialList": "toFans") with the router.
void registerUserScreens();

}  // namespace client
