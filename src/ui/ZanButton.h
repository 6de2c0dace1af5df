#pragma once
// The like control of post cells, comment bars and detail pages: a heart
// with a count beside it.  A like turns the heart to the selected picture
// and, when the button animates, pops it and bursts into particles.  The
// button keeps no liked state: the caller sets the count and the picture.

#include <cstdint>
#include <memory>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "src/ui/BurstButton.h"

namespace client {

class ZanButton : public BurstButton {
public:
    static constexpr double kPopDuration = 0.4;

    // style 1: count left of the heart; 2: count right of it; else no layout.
    ZanButton(const kit::Rect& frame, std::int64_t style, bool animate);
    std::string_view className() const override { return "ZanButton"; }

    const std::int64_t btnStyle;
    const bool isAnimate;
    std::shared_ptr<kit::Label> number;
    std::shared_ptr<kit::ImageView> zanImage;

    // The like: the selected heart, then the pop and the burst when animating.
    void dianzan();
};

}  // namespace client
