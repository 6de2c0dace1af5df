#include "src/user/UserScreens.h"

#include "src/ui/ScreenRouter.h"
#include "src/user/AboutViewController.h"
#include "src/user/FeedViewController.h"
#include "src/user/NoticeChoiceController.h"
#include "src/user/NotificationViewController.h"
#include "src/user/PrivacyViewController.h"
#include "src/user/SetViewController.h"

namespace client {

namespace {
template <class Screen>
void plain(const char* target) {
    ScreenRouter::registerScreen(target, [](const kit::Value&) { return std::make_shared<Screen>(); });
}
}  // namespace

void registerUserScreens() {
    plain<SetViewController>("settings");
    plain<NotificationViewController>("noticeSettings");
    plain<PrivacyViewController>("privacySettings");
    plain<LiveSetViewController>("liveNoticeSettings");
    plain<ListenDynamicController>("dynamicNoticeSettings");
    plain<DynamicSetViewController>("postVisibility");
    plain<AboutViewController>("about");
    plain<FeedViewController>("feedback");
}

}  // namespace client
