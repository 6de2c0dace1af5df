/*
 * Sends the stored choices while they are marked pending and lowers the mark once the server has
 * accepted what is still chosen. uploadIfPending() copies the user and the values before the
 * request, and the reply handler compares both with the current ones before it touches the flag.
 */
#include "src/user/NoticeSettingUpload.h"

#include <string>

#include "kit/foundation/Log.h"
#include "src/net/AccountRequest.h"
#include "src/session/LoginNecessary.h"
#include "src/session/UserSetting.h"
#include "src/session/Users.h"

namespace client {

void NoticeSettingUpload::uploadIfPending() {
    if (UserSetting::getUserUpdateSetting() != 1) return;
    const std::string uid = Users::getUID();
    kit::Value alerts = LoginNecessary::currentAlerts();
    // A request error, or a status other than 1, leaves the flag at 1, so the next call sends
    // again.
    AccountRequest::userNoticeSettingWithAlerts(
        alerts,
        [uid, alerts](kit::Value, kit::Value status) {
            if (status.intValue() != 1 || Users::getUID() != uid) return;
            if (LoginNecessary::currentAlerts() != alerts) return;
            UserSetting::updateUserSettingWithStatus(0);
            getUserSetting();
        },
        [](const kit::HttpError&) {});
}

void NoticeSettingUpload::getUserSetting() {
    AccountRequest::getUserNoticeSettingSuccess(
        [](kit::Value reply, kit::Value) { kit::log::printf("%s", reply["settings"].description().c_str()); },
        [](const kit::HttpError&) { kit::log::line("获取个人隐私设置失败"); });
}

}  // namespace client
