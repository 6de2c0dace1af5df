/*
 * Builds a WeChat message from a picture or a link and sends it as a share request. Texts are
 * converted to UTF-16, cut to a fixed number of units, repaired if the cut split a surrogate pair,
 * and converted back. Both public paths end in send, which picks the scene. The type also shapes a
 * link's texts, as the moments treat an empty title differently.
 */
#include "src/session/ShareObject.h"

#include <utility>

#include "kit/foundation/Text.h"
#include "kit/media/ImageCodec.h"
#include "kit/services/WeChatApi.h"
#include "src/ui/ImageExtensions.h"

namespace client {

namespace {

// Limits count UTF-16 units, so a character outside the basic plane, such as most emoji, uses two.
constexpr std::size_t kTitleUnits = 80;
constexpr std::size_t kDescriptionUnits = 200;
constexpr int kMoments = 1;

bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// UTF-16 text has a UTF-8 form when every surrogate is in a pair.
bool hasUtf8Form(const std::u16string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (isHighSurrogate(s[i])) {
            if (i + 1 >= s.size() || !isLowSurrogate(s[i + 1])) return false;
            ++i;
        } else if (isLowSurrogate(s[i])) {
            return false;
        }
    }
    return true;
}

std::u16string cut(const std::u16string& s, std::size_t units) { return s.size() > units ? s.substr(0, units) : s; }

std::string shareTitle(const std::string& text) {
    // The prefix is added after the cut and does not count: 80 units of text give a title of 89.
    // If the last of them is the first half of a pair, handleString drops it and 88 remain.
    const std::u16string title = u"【Zelvora】" + cut(kit::text::toUtf16(text), kTitleUnits);
    return kit::text::fromUtf16(ShareObject::handleString(title));
}

// The link's message: a title made from the title (or, for the moments
// without a title, from the description) and a description.
kit::WeChatMediaMessage linkMessage(const std::string& url, const std::string& title,
                                    const std::string& description, const kit::ImagePtr& thumImage, int type) {
    kit::WeChatMediaMessage message;
    // A chat comes this way even without a title and then shows the bare prefix. Only the moments
    // with an empty title go to the other branch.
    if (type != kMoments || !title.empty()) {
        message.title = shareTitle(title);
        if (!description.empty()) {
            const std::u16string d = cut(kit::text::toUtf16(description), kDescriptionUnits);
            message.description = kit::text::fromUtf16(ShareObject::handleString(d));
        } else {
            message.description = "听说这是最专业的SUV资讯平台";
        }
    } else {
        // The moments show only a title: the description takes its place.
        message.title = shareTitle(description);
    }
    message.thumbImage = compressedWeiXinImage(thumImage);
    message.mediaObject = kit::WeChatWebPageObject{url};
    return message;
}

}  // namespace

std::u16string ShareObject::handleString(const std::u16string& text) {
    if (hasUtf8Form(text) || text.empty()) return text;
    // Dropping one unit is enough when the text was whole before it was cut, since a cut can split
    // only the last pair. A lone surrogate further in would remain.
    return text.substr(0, text.size() - 1);
}

void ShareObject::WXShareWithImage(const kit::ImagePtr& image, int type) {
    kit::WeChatMediaMessage message;
    message.thumbImage = compressedWeiXinImage(image);
    kit::WeChatImageObject object;
    // Without a picture, or if encoding fails, the data is empty and the request is still sent.
    if (image) object.imageData = kit::ImageCodec::encodeJpeg(*image, 1.0).value_or("");
    message.mediaObject = std::move(object);
    send(std::move(message), type);
}

void ShareObject::WXShareWithImage(const kit::ImagePtr& image) { WXShareWithImage(image, kMoments); }

void ShareObject::WXShareWithUrl(const std::string& url, const std::string& title, const std::string& description,
                                 const kit::ImagePtr& thumImage, int type) {
    send(linkMessage(url, title, description, thumImage, type), type);
}

void ShareObject::send(kit::WeChatMediaMessage message, int type) {
    kit::WeChatShareRequest request;
    request.textOnly = false;
    request.message = std::move(message);
    // Type 1 selects the moments; every other value goes to a chat.
    request.scene = type == kMoments ? kit::WeChatScene::Timeline : kit::WeChatScene::Session;
    kit::WeChatApi::sendShareRequest(request);
}

}  // namespace client
