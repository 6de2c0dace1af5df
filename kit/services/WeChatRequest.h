#pragma once
// What the app hands to WeChat and what WeChat hands back.

#include <cstdint>
#include <string>
#include <variant>

#include "kit/ui/Image.h"

namespace kit {

enum class WeChatScene { Session = 0, Timeline = 1 };

// WeChat's result codes.
struct WeChatErrorCode {
    static constexpr int Success = 0;
    static constexpr int Common = -1;
    static constexpr int UserCancel = -2;
    static constexpr int SentFail = -3;
    static constexpr int AuthDeny = -4;
    static constexpr int Unsupported = -5;
};

struct WeChatWebPageObject {
    std::string webpageUrl;
};

struct WeChatImageObject {
    std::string imageData;  // encoded image bytes (JPEG)
};

struct WeChatMediaMessage {
    std::string title;
    std::string description;
    ImagePtr thumbImage;
    std::variant<std::monostate, WeChatWebPageObject, WeChatImageObject> mediaObject;
};

struct WeChatShareRequest {
    bool textOnly = false;
    std::string text;  // when textOnly
    WeChatMediaMessage message;
    WeChatScene scene = WeChatScene::Session;
};

struct WeChatAuthRequest {
    std::string scope;
    std::string state;
};

struct WeChatPayRequest {
    std::string partnerId;
    std::string prepayId;
    std::string package;
    std::string nonceStr;
    std::uint32_t timeStamp = 0;
    std::string sign;
};

struct WeChatResponse {
    enum class Kind { Share, Auth, Pay };
    Kind kind = Kind::Share;
    int errCode = WeChatErrorCode::Success;
    std::string errStr;
    std::string code;   // Auth: the authorisation code on success
    std::string state;  // Auth: the state of the request
    std::string returnKey;  // Pay
};

class WeChatApiDelegate {
public:
    virtual ~WeChatApiDelegate() = default;
    virtual void weChatResponse(const WeChatResponse& response) { (void)response; }
};

}  // namespace kit
