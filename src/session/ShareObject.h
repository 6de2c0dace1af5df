#pragma once
// Turns a screenshot or a link into WeChat's share request and hands it to
// the WeChat app, to a chat (scene 0) or to the moments (scene 1).  WeChat's
// answer reaches the application delegate, not this class.

#include <string>

#include "kit/services/WeChatRequest.h"
#include "kit/ui/Image.h"

namespace client {

class ShareObject {
public:
    static void WXShareWithImage(const kit::ImagePtr& image, int type);
    // To the moments.
    static void WXShareWithImage(const kit::ImagePtr& image);
    static void WXShareWithUrl(const std::string& url, const std::string& title, const std::string& description,
                               const kit::ImagePtr& thumImage, int type);
    // The text unchanged when it has a UTF-8 form; otherwise without its last
    // UTF-16 unit (a cut that fell inside a surrogate pair).
    static std::u16string handleString(const std::u16string& text);

private:
    static void send(kit::WeChatMediaMessage message, int type);
};

}  // namespace client
