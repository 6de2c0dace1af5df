#pragma once

namespace client {

// Registers the settings page ("settings"), the notice and privacy screens
// ("noticeSettings", "privacySettings"), their choice screens
// ("liveNoticeSettings", "dynamicNoticeSettings", "postVisibility"), the
// about page ("about") and the feedback page ("feedback") with the router.
void registerUserScreens();

}  // namespace client
