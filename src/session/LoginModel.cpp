/*
 * Runs the two outside sign-ins, which meet in registerWithID. QQ gets there in steps, from
 * qqLogin through qqDidLogin to qqUserInfoResponse, each started by an answer from the QQ client;
 * WeChat gets there from the block that wechatLogin leaves with the application shell. A
 * successful registration stores the user, posts the notification, tells the delegate and starts
 * the user's services, in that order. The model must be owned by a shared_ptr, because its
 * callbacks are built from shared_from_this and weak_from_this.
 */
#include "src/session/LoginModel.h"

#include "kit/foundation/Log.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Settings.h"
#include "kit/services/Analytics.h"
#include "kit/services/WeChatApi.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/ProgressHUD.h"
#include "src/net/AccountRequest.h"
#include "src/session/PlistStore.h"
#include "src/session/SignIn.h"
#include "src/ui/AppShell.h"

namespace client {

namespace {

constexpr int kOutsideAccountType = 1;
constexpr int kOutsideAccount = 1;

void showQQAlert(const std::string& message) {
    auto alert = std::make_shared<kit::AlertView>("提示", message, std::weak_ptr<kit::AlertViewDelegate>(), "好");
    alert->show();
}

}  // namespace

void LoginModel::qqLogin() {
    permissions = {"get_user_info", "get_simple_userinfo"};
    // The client is kept in the member because qqDidLogin and qqUserInfoResponse read the open id
    // from it later. It gets only a weak pointer back, so model and client do not keep each other
    // alive.
    tencentOAuth = kit::QQApi::create(kit::Settings::string("qq.app_id"), weak_from_this());
    if (kit::QQApi::supportsSingleSignOn() && kit::QQApi::isInstalled()) tencentOAuth->authorize(permissions);
}

void LoginModel::qqDidLogin() {
    if (!tencentOAuth) return;
    kit::log::printf("用户登录:%s", tencentOAuth->openId().c_str());
    tencentOAuth->getUserInfo();
}

// A cancelled and a failed sign-in get the same alert. The delegate is not called as well: the
// login screen answers loginFailure with an alert of its own, and the user would see two.
void LoginModel::qqDidNotLogin(bool) {
    kit::log::line("取消登录");
    showQQAlert("登陆失败");
}

void LoginModel::qqDidNotNetwork() { showQQAlert("网络不好"); }

void LoginModel::qqUserInfoResponse(const kit::Value& json) {
    const std::string head = json.get("figureurl_qq_2").stringValue();
    const std::string gender = json.get("gender").stringValue();
    const std::string nickname = json.get("nickname").stringValue();
    kit::log::printf("qq登录信息:%s", kit::log::redacted(json).c_str());
    kit::Analytics::event("QQ_Login");
    // Without a client the open id stays empty, and registerWithID turns it away with its error
    // message.
    const std::string openId = tencentOAuth ? tencentOAuth->openId() : std::string();
    // The gender text becomes the number the registration takes: "男" gives 1, any other text gives
    // 2. WeChat's number is passed on as it comes.
    registerWithID(openId, nickname, gender == "男" ? 1 : 2, head, "");
}

void LoginModel::wechatLogin() {
    kit::WeChatApi::sendAuthRequest({"snsapi_userinfo", "123"});
    auto shell = AppShell::shared();
    if (!shell) return;
    // The application keeps the block, and with it the model, until the next
    // WeChat sign-in; the screen is only reached through the weak delegate.
    shell->finishWxRegister([self = shared_from_this()](const kit::Value& info) { self->wechatUserInfo(info); });
}

void LoginModel::wechatUserInfo(const kit::Value& info) {
    kit::log::printf("微信登录信息:%s", kit::log::redacted(info).c_str());
    const std::string head = info.get("headimgurl").stringValue();
    const int sex = info.get("sex").intValue();
    const std::string nickname = info.get("nickname").stringValue();
    const std::string openId = info.get("openid").stringValue();
    kit::Analytics::event("Wechat_Login");
    // The account service files WeChat users under their union id: a profile
    // without one cannot be signed in.  An answer that is no profile at all
    // (a refused code) is told by the registration's own check.
    const kit::Value& unionid = info["unionid"];
    const bool profile = !openId.empty() && !nickname.empty() && !head.empty();
    if (profile && (!unionid.isString() || unionid.stringValue().empty())) {
        tellFailure();
        return;
    }
    registerWithID(openId, nickname, sex, head, unionid.stringValue());
}

void LoginModel::registerWithID(const std::string& openId, const std::string& nickName, int sex,
                                const std::string& head, const std::string& unionid) {
    // Checked before the progress display goes up, so nothing has to be taken down again. The
    // union id is not checked here, since the QQ flow passes an empty one.
    if (openId.empty() || nickName.empty() || head.empty()) {
        kit::ProgressHUD::showErrorWithStatus("获取信息失败");
        return;
    }
    kit::ProgressHUD::showWithStatus("登录中...");
    // Both callbacks hold the model until the reply arrives. The delegate stays weak, so a screen
    // closed in the meantime is simply not told.
    auto self = shared_from_this();
    AccountRequest::RegisterAndUpdataUserInfo(
        openId, "", nickName, kOutsideAccountType, sex, head, kOutsideAccount, unionid,
        [self](kit::Value reply, kit::Value status) {
            kit::ProgressHUD::dismiss();
            // storeUser runs only when the status is 1, so a refused registration leaves the
            // stored user alone.
            if (status.intValue() != 1 || !SignIn::storeUser(reply)) {
                self->tellFailure();
                return;
            }
            kit::log::printf("---->>>%s", kit::log::redacted(PlistStore::readDict("me.plist")).c_str());
            // Posted after the record is stored, so an observer that looks up the user finds the
            // new one.
            kit::NotificationCenter::defaultCenter().post(SignIn::kLoginSuccess);
            if (auto d = self->delegate.lock()) d->loginSuccess();
            SignIn::startUserServices();
        },
        [self](const kit::HttpError&) {
            self->tellFailure();
            kit::ProgressHUD::dismiss();
        });
}

void LoginModel::tellFailure() {
    if (auto d = delegate.lock()) d->loginFailure();
}

}  // namespace client
