#pragma once

namespace client {

// Registers the settings page ("settings"), the notice and privacy screens
// ("noticeSettings", "privacySettings"), their choice screens
// ("liveNoticeSettings", "dynamicNoticeSettings", "postVisibility"), the
// about page ("about"), the feedback page ("feedback"), the message centre
// ("messageCenter") and the personal data page ("myData") with the router.
void registerUserScreens();

}  // namespace client
