#pragma once
// The rules the post rows share: the body text with its car mentions and
// topic opening, its height, the abbreviated counts, colours written as hex
// text, and the height of a post row worked out from the post's dictionary.

#include <cstdint>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/Color.h"

namespace client {

class DiscussPost;
class PostModel;
class UserImageView;

class PostText {
public:
    static constexpr double kLineSpacing = 6;
    static constexpr const char* kTopicLink = "topic";

    // The body: car mentions coloured, the "#topic#" opening a link in the
    // topic's colour, or plain grey in a topic's own list.
    static kit::AttributedString content(const DiscussPost& post, bool isTopic, double fontSize = 16);
    // Height of the body at a width: 2 lines for web posts, else 3.
    static double contentHeight(const std::string& text, bool webPost, double width, double fontSize = 16);
    // 999, 1.0k, 1.2w, 100w ... 99w.
    static std::string abbreviatedCount(std::int64_t n);
    // "#rgb" or "#rrggbb..." read as a colour; other texts white; not text black.
    static kit::Color colorFromHexText(const kit::Value& text);
    static kit::Color colorFromHexText(const std::string& text) { return colorFromHexText(kit::Value(text)); }
    // The writer's avatar ("us_headimage_default" until it loads) and identity
    // badge: expert, else moderator or vice moderator, else none.
    static void showAvatar(UserImageView& avatar, const PostModel& writer);
    // A post row's height from its dictionary, without making a cell.
    static double rowHeight(const kit::Value& post, bool isTopic);
};

}  // namespace client
