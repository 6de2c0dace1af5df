/*
 * Rebuilds a strip from left to right, with x as the running position. It starts at the margin of
 * 13; each name is measured, placed and followed by a gap of 6, and between two names come a line
 * and another 6. Old subviews are removed first, so a strip can be filled again.
 */
#include "src/posts/TagStrip.h"

#include <algorithm>
#include <memory>

#include "kit/foundation/Screen.h"
#include "kit/ui/Font.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextMetrics.h"
#include "src/posts/PostText.h"

namespace client {

void TagStrip::fill(kit::View& strip, const std::vector<PostTag>& tags, const std::function<void(int)>& onTap) {
    const double W = kit::Screen::main().width;
    strip.removeAllSubviews();
    double x = 13;
    for (std::size_t n = 0; n < tags.size(); ++n) {
        const PostTag& tag = tags[n];
        auto label = std::make_shared<kit::Label>(kit::Rect(x, 0, 51, 21));
        label->userInteractionEnabled = true;
        label->tag = int(kFirstTag + n);
        label->setText(tag.tagName);
        label->textColor = PostText::colorFromHexText(tag.tagColor);
        label->font = kit::Font::system(13);
        label->textAlignment = kit::TextAlignment::Center;
        // Measured only after text and font are set, as the width depends on both; the 51 given
        // above is provisional.
        double width = label->sizeThatFits({kit::TextMetrics::unlimited, 21}).width;
        // Only the last name is held to the margin. On a screen 320 wide, a name 50 wide at x =
        // 280 would end at 330, beyond 307, and is cut to 27; one that starts beyond 307 gets
        // width 0.
        if (n + 1 == tags.size() && x + width > W - 13) width = std::max(0.0, W - 13 - x);
        label->setFrame({x, 0, width, 21});
        auto tap = std::make_shared<kit::TapGestureRecognizer>();
        const int viewTag = label->tag;
        // The callback and the tag are captured by value, because the tap comes long after fill
        // has returned and its arguments may be gone.
        tap->addTarget(label, [onTap, viewTag](kit::GestureRecognizer&) {
            if (onTap) onTap(viewTag);
        });
        label->addGestureRecognizer(tap);
        strip.addSubview(label);
        x += width + 6;
        if (n + 1 < tags.size()) {
            auto line = std::make_shared<kit::View>(kit::Rect(x, 3, 0.5, 15));
            line->backgroundColor = kit::Color::rgb(230, 230, 230);
            strip.addSubview(line);
            x += 6;
        }
    }
}

}  // namespace client
