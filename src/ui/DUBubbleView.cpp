/*
 * Measures the text, derives the bubble's size from it, has a picture drawn at exactly that size
 * and places the view against the given point. This all happens in the constructor and nothing is
 * laid out again afterwards, so a change to the text or width needs a new bubble. dismiss() plays
 * the closing animation and takes the view off its parent; it needs the bubble to be owned by a
 * shared_ptr.
 */
#include "src/ui/DUBubbleView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/foundation/Screen.h"
#include "kit/ui/Label.h"
#include "src/ui/ShapePath.h"

namespace client {

namespace {

constexpr double kFontSize = 13;
constexpr double kSideMargin = 10;
constexpr double kTopMarginAbove = 10;
constexpr double kTopMarginBelow = 15;
constexpr double kOneLineLimit = 20;
constexpr double kTallLabel = 26;
constexpr double kTallExtra = 25;
constexpr double kShortHeight = 46;
constexpr double kDismissDuration = 0.3;
constexpr double kTipHeight = 7;
constexpr double kTipWidth = 12;
constexpr double kCorner = 6;

kit::Color bubbleFill() { return kit::Color::rgb(255, 205, 52); }

}  // namespace

kit::ImagePtr DUBubbleView::bubbleImage(kit::Size size, bool tipBelow) {
    const double w = size.width, h = size.height;
    const double top = tipBelow ? 0 : kTipHeight;
    const double bottom = tipBelow ? h - kTipHeight : h;
    // Half the shorter side is the largest radius at which opposite corners do not overlap.
    const double r = std::min(kCorner, std::min(w, bottom - top) / 2);
    // The tip must fit on the straight part of its edge. A bubble 20 wide has mid 10 and r 6, so
    // half is 4 instead of 6.
    const double mid = w / 2, half = std::min(kTipWidth / 2, mid - r);
    // A rounded box, clockwise from its top-left corner, with the tip in the
    // middle of the edge that faces the point.
    ShapePath path;
    path.moveTo({r, top});
    if (!tipBelow) {
        path.lineTo({mid - half, top});
        path.lineTo({mid, 0});
        path.lineTo({mid + half, top});
    }
    path.lineTo({w - r, top});
    // Angles are in degrees with 270 pointing up and 0 pointing right, so each arc starts where
    // the line before it ended.
    path.addArc({w - r, top + r}, r, 270, 0, true);
    path.lineTo({w, bottom - r});
    path.addArc({w - r, bottom - r}, r, 0, 90, true);
    if (tipBelow) {
        path.lineTo({mid + half, bottom});
        path.lineTo({mid, h});
        path.lineTo({mid - half, bottom});
    }
    path.lineTo({r, bottom});
    path.addArc({r, bottom - r}, r, 90, 180, true);
    path.lineTo({0, top + r});
    path.addArc({r, top + r}, r, 180, 270, true);
    path.close();
    ShapePath::Style style;
    style.fill = bubbleFill();
    return path.render(size, kit::Screen::main().scale, style, tipBelow ? kUpImage : kDownImage);
}

DUBubbleView::DUBubbleView(const std::string& title, double maxWidth, kit::Point originPoint, int type) {
    const bool above = type == 1;
    auto label = std::make_shared<kit::Label>(
        kit::Rect{kSideMargin, above ? kTopMarginAbove : kTopMarginBelow, maxWidth, kOneLineLimit});
    label->font = kit::Font::system(kFontSize);
    label->numberOfLines = 0;
    label->setText(title);

    kit::Rect lf = label->frame();
    // The height is measured at the full width first, because it decides whether the text counts
    // as one line.
    lf.height = label->sizeThatFits({maxWidth, 0}).height;
    double textWidth = maxWidth;
    if (lf.height < kOneLineLimit) {
        // One line: as wide as the text needs, no wider than the limit.
        lf.width = std::min(maxWidth, label->sizeThatFits({0, lf.height}).width);
        textWidth = lf.width;
    }
    label->setFrame(lf);

    // A label 32 high gives a bubble of 57; one of 26 or less gives 46. Both heights include the
    // tip's 7.
    const double height = lf.height > kTallLabel ? lf.height + kTallExtra : kShortHeight;
    const double width = textWidth + 2 * kSideMargin;

    imageView = std::make_shared<kit::ImageView>(kit::Rect{0, 0, width, height});
    imageView->image = bubbleImage({width, height}, above);
    addSubview(imageView);
    addSubview(label);

    // With type 1 the bottom edge lies on the point: y 200 and height 46 put the top at 154. The
    // point's x is the left edge, so the tip is half a width to its right.
    setFrame({originPoint.x, above ? originPoint.y - height : originPoint.y, width, height});
}

void DUBubbleView::dismiss() {
    // The flag is not reset, so a second call during the animation does not start another one.
    if (dismissing_) return;
    dismissing_ = true;
    // The animation blocks hold the bubble, which keeps it alive until it has been removed, even
    // if the caller lets go of it.
    auto self = shared_from_this();
    // A quarter turn about the vertical axis shows the bubble edge-on: no width left.
    const double edgeOn = std::cos(std::numbers::pi / 2);
    kit::View::animate(
        kDismissDuration, [self, edgeOn] { self->setTransform(kit::AffineTransform::scale(edgeOn, 1)); },
        [self](bool) { self->removeFromSuperview(); });
}

}  // namespace client
