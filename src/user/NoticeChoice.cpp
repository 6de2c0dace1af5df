/*
 * Defines three settings as data: titles, texts, a default and a pair of store functions each.
 * Screens work through those function pointers and need no code of their own per setting.
 */
#include "src/user/NoticeChoice.h"

#include "src/session/UserSetting.h"

namespace client {

int NoticeChoice::shownValue() const {
    const int value = get();
    // Keeps the result a valid index into texts. For live(), a stored 2 stays 2, while -1 or 7
    // becomes 1.
    return value >= 0 && value <= 2 ? value : unknownShownAs;
}

const NoticeChoice& NoticeChoice::live() {
    // Built on the first call and kept until the program ends, so callers such as
    // NoticeChoiceController may hold the reference.
    static const NoticeChoice choice{"直播通知设置",
                                     {"只接收官方的直播通知", "接收关注的人的直播通知", "接收好友的直播通知"},
                                     1,
                                     &UserSetting::getUserLiveNoticeSet,
                                     &UserSetting::liveNoticeSetWithStatus};
    return choice;
}

const NoticeChoice& NoticeChoice::receiveDynamic() {
    static const NoticeChoice choice{"新动态通知设置",
                                     {"不接收新动态通知", "接收关注的人的新动态通知", "接收好友的新动态通知"},
                                     2,
                                     &UserSetting::getUserReceiveDynamicSet,
                                     &UserSetting::receiveDynamicSetWithStatus};
    return choice;
}

const NoticeChoice& NoticeChoice::dynamic() {
    static const NoticeChoice choice{"公开发帖动态设置",
                                     {"对所有人公开", "只对我的粉丝公开", "只对好友公开"},
                                     0,
                                     &UserSetting::getUserDynamicPermissionSet,
                                     &UserSetting::dynamicPermissionSetWithStatus};
    return choice;
}

}  // namespace client
