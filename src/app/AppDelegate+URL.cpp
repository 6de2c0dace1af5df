// The application delegate's URL hand-back and WeChat responses: QQ and
// WeChat return through the app's URL schemes; a finished share is reported
// to the growth service, a login code becomes the WeChat user information,
// a payment result is shown.

#include <utility>

#include "kit/foundation/Json.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Settings.h"
#include "kit/services/QQApi.h"
#include "kit/services/WeChatApi.h"
#include "kit/services/WeChatWebApi.h"
#include "src/app/AppDelegate.h"
#include "src/net/GrowthRequest.h"
#include "src/ui/AwardHook.h"
#include "src/ui/KexToast.h"

namespace client {

namespace {

constexpr int kShareAction = 4;

// A reply of WeChat's web interface as a dictionary.  Text that is not JSON
// and WeChat's error answers ("errcode") carry nothing of the user's: they
// read as an empty one.
kit::Value weChatReply(const std::string& text) {
    auto json = kit::json::parse(text);
    if (!json || !json->isDict() || json->has("errcode")) return kit::Value::dict();
    return *json;
}

}  // namespace

bool AppDelegate::openURL(kit::Application&, const std::string& url, const std::string&, const kit::Value&) {
    return handleOpenURL(url);
}

bool AppDelegate::handleOpenURL(const std::string& url) {
    if (kit::QQApi::handleOpenURL(url)) return true;
    return kit::WeChatApi::handleOpenURL(url, *this);
}

void AppDelegate::onResp(const kit::WeChatResponse& response) {
    switch (response.kind) {
        case kit::WeChatResponse::Kind::Share:
            if (response.errCode == kit::WeChatErrorCode::Success) userHonourIncrease();
            kit::log::printf("分享结果嘛::%d", response.errCode);
            break;
        case kit::WeChatResponse::Kind::Auth:
            if (response.errCode != kit::WeChatErrorCode::Success) break;
            wxCode = response.code;
            getAccess_token();
            break;
        case kit::WeChatResponse::Kind::Pay: {
            auto alert = std::make_shared<kit::AlertView>(
                "订单支付结果", response.errCode == kit::WeChatErrorCode::Success ? "支付成功" : "支付失败",
                std::weak_ptr<kit::AlertViewDelegate>(), "我知道了");
            alert->show();
            break;
        }
    }
}

void AppDelegate::finishWxRegister(std::function<void(const kit::Value&)> completion) {
    block = std::move(completion);
}

void AppDelegate::userHonourIncrease() {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    GrowthRequest::userHonourIncreaseWithop_type(
        kShareAction, "",
        [weak](kit::Value reply, kit::Value status) {
            if (status.intValue() != 1) {
                kit::log::line("用户分享成长失败");
                return;
            }
            const kit::Value& awards = reply["awards"];
            const kit::Value& assets = awards["assets"];
            if (!assets.isNull() && assets.integerValue() != 0) {
                KexToast::showEarnedToast("分享成功，托凡币+" + assets.stringValue());
            }
            auto self = weak.lock();
            if (self && self->window) AwardHook::showAchivement(self->window, reply);
        },
        [](const kit::HttpError&) {});
}

void AppDelegate::getAccess_token() {
    const std::uint64_t login = ++wxLogin_;
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    kit::WeChatWebApi::requestAccessToken(
        kit::Settings::string("wechat.app_id"), wxCode, [weak, login](const std::optional<std::string>& text) {
            auto self = weak.lock();
            if (!self || login != self->wxLogin_ || !text) return;
            const kit::Value reply = weChatReply(*text);
            self->wxToken = reply["access_token"].stringValue();
            self->wxOpenid = reply["openid"].stringValue();
            // A refused code gives no token and no open id: there is no one to
            // ask about, and the login model hears the empty answer, which it
            // tells the person about.
            if (self->wxToken.empty() || self->wxOpenid.empty()) {
                if (auto completion = self->block) completion(reply);
                return;
            }
            self->getUserInfo();
        });
}

void AppDelegate::getUserInfo() {
    const std::uint64_t login = wxLogin_;
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    kit::WeChatWebApi::requestUserInfo(wxToken, wxOpenid, [weak, login](const std::optional<std::string>& text) {
        auto self = weak.lock();
        if (!self || login != self->wxLogin_ || !text) return;
        if (auto completion = self->block) completion(weChatReply(*text));
    });
}

}  // namespace client
