/*
 * Turns a post's data into what a row shows: styled text, a height, a short count, a colour and an
 * avatar badge. content and contentHeight use the same line spacing and default font size, so the
 * measured height fits the drawn text only while they agree. rowHeight starts from contentHeight
 * and adds fixed amounts for the row's other parts.
 */
#include "src/posts/PostText.h"

#include <algorithm>
#include <cstdio>

#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/ui/Font.h"
#include "kit/ui/TextMetrics.h"
#include "kit/media/ImageLoader.h"
#include "src/posts/DiscussPost.h"
#include "src/ui/UserImageView.h"

namespace client {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Two characters as a hexadecimal byte; reading stops at the first non-digit.
int hexByte(const std::string& s, std::size_t at) {
    // The caller must make sure that two characters exist at this place. "1g" gives 1, not 16, and
    // "g1" gives 0.
    int value = 0;
    for (std::size_t i = at; i < at + 2; ++i) {
        const int d = hexDigit(s[i]);
        if (d < 0) break;
        value = value * 16 + d;
    }
    return value;
}

}  // namespace

kit::AttributedString PostText::content(const DiscussPost& post, bool isTopic, double fontSize) {
    kit::TextAttributes base;
    base.font = kit::Font::system(fontSize);
    base.color = kit::Color::rgb(51, 51, 51);
    kit::AttributedString text(post.content, base);
    text.lineSpacing = kLineSpacing;
    for (const auto& car : post.asoCars) {
        kit::TextAttributes mention;
        mention.color = kit::Color::rgb(255, 205, 52);
        text.addAttributes(car.range, mention);
    }
    if (post.topicID != 0 && post.content.find('#') != std::string::npos) {
        // Counted in UTF-16 units, with 2 more for the '#' marks. If the opening of "#abc# hi" is
        // "abc", the range covers 5 units.
        const std::size_t length = kit::text::utf16Length(DiscussPost::topicOpening(post.content)) + 2;
        kit::TextAttributes opening;
        if (isTopic) {
            opening.color = colorFromHexText(std::string("#999999"));
        } else {
            opening.link = kTopicLink;
            opening.underline = false;
            opening.color = colorFromHexText(post.topicTitleColor);
        }
        // The clamp keeps the range inside the text when, for example, the closing '#' is missing.
        text.addAttributes({0, std::min(length, text.length())}, opening);
    }
    return text;
}

double PostText::contentHeight(const std::string& text, bool webPost, double width, double fontSize) {
    return kit::TextMetrics::layout(text, kit::Font::system(fontSize), width, kit::TextMetrics::Wrap::Word,
                                    webPost ? 2 : 3, kLineSpacing)
        .size.height;
}

// 1234 gives "1.2k", 12345 gives "1.2w" and 123456 gives "12w": w counts ten thousands, and the
// decimal is dropped from 100000 up.
std::string PostText::abbreviatedCount(std::int64_t n) {
    char out[32];
    if (n <= 999) {
        std::snprintf(out, sizeof out, "%lld", static_cast<long long>(n));
    } else if (n <= 9'999) {
        std::snprintf(out, sizeof out, "%.1fk", double(n) / 1000);
    } else if (n <= 99'999) {
        std::snprintf(out, sizeof out, "%.1fw", double(n) / 10000);
    } else if (n <= 999'999) {
        std::snprintf(out, sizeof out, "%.0fw", double(n) / 10000);
    } else {
        return "99w";
    }
    return out;
}

kit::Color PostText::colorFromHexText(const kit::Value& value) {
    if (!value.isString()) return kit::Color::black();
    std::string s = value.str();
    // Lengths are counted in characters, as the text is shown.
    const std::size_t n = kit::text::utf16Length(s);
    if (n == 4) {
        if (s.size() != 4) return kit::Color::black();  // no hexadecimal digit in it
        // Doubles each digit: "#fc3" becomes "#ffcc33", which reads as 255, 204, 51.
        s = {s[0], s[1], s[1], s[2], s[2], s[3], s[3]};
    } else if (n <= 6) {
        return kit::Color::white();
    }
    // The text has at least seven characters by now, hence at least seven bytes, so reading places
    // 1 to 6 stays inside it. What follows, such as "aa" in "#ffcc33aa", is ignored.
    return kit::Color::rgb(hexByte(s, 1), hexByte(s, 3), hexByte(s, 5));
}

double PostText::rowHeight(const kit::Value& d, bool isTopic) {
    const double W = kit::Screen::main().width;
    const bool web = d["displayType"].integerValue() == 1;
    const kit::Value& text = d["content"];
    double h = contentHeight(text.isString() ? text.str() : "", web, W - 26);
    const std::size_t pictures = d["postImages"].isArray() ? d["postImages"].size() : 0;
    // The first match wins, so a web post's pictures add nothing. At a width of 375 the additions
    // are 261 for a web post, 233 for one picture, 169.75 for several and 76 for none.
    if (web) {
        h += 116 + W * 145 / 375;
    } else if (pictures == 1) {
        h += 233;
    } else if (pictures >= 2) {
        h += 90 + (W - 56) / 4;
    } else {
        h += 76;
    }
    const kit::Value& tags = d["postRefTags"];
    if (!isTopic && tags.isArray() &&
        std::any_of(tags.arr().begin(), tags.arr().end(),
                    [](const kit::Value& t) { return t["display"].intValue() == 1; })) {
        h += 31;
    }
    if (d.has("voice")) h += 36;
    return h;
}

void PostText::showAvatar(UserImageView& avatar, const PostModel& writer) {
    kit::ImageLoader::shared().setImage(avatar.headImageView, writer.headUrl, kit::Image::named("us_headimage_default"));
    const char* badge = writer.isExpert            ? "di_identity_expert"
                        : writer.managerType == 1 ? "di_identity_manage"
                        : writer.managerType == 2 ? "di_identity_vice_manage"
                                                  : nullptr;
    // Null clears the badge a reused avatar may still carry from another writer.
    avatar.idImageView->image = badge ? kit::Image::named(badge) : nullptr;
}

}  // namespace client
