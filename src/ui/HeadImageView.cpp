/*
 * Drives the ripple by a chain of timer ticks: setlocalImage() takes one step through animate()
 * and books the next tick while isAnimating holds. The step t_ sets the view's size, border and
 * fill, while height_ keeps the resting side. tick_ names the booked tick so that a restart or the
 * destructor can cancel it.
 */
#include "src/ui/HeadImageView.h"

#include "kit/ui/Color.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

const kit::Color kRippleFill = kit::Color::rgb(114, 195, 27, 0.5);
constexpr int kRippleRim[3] = {93, 152, 29};

kit::Color rim(double alpha) { return kit::Color::rgb(kRippleRim[0], kRippleRim[1], kRippleRim[2], alpha); }

}  // namespace

HeadImageView::HeadImageView(const kit::Rect& frame, bool whiteBackground) : kit::View(frame) {
    height_ = frame.width;
    const double s = height_;
    setFrame(kit::Rect(frame.x, frame.y, s, s));
    layer().cornerRadius = s / 2;
    if (whiteBackground) backgroundColor = kit::Color::white();
    layer().borderColor = rim(1);

    outer = std::make_shared<kit::ImageView>(kit::Rect(0, 0, s, s));
    outer->image = kit::Image::named("qa_mapmarker_userhead_bg");
    addSubview(outer);
    innerImage = std::make_shared<kit::ImageView>(kit::Rect(1, 1, s - 2, s - 2));
    innerImage->layer().cornerRadius = (s - 2) / 2;
    innerImage->setClipsToBounds(true);
    outer->addSubview(innerImage);
}

HeadImageView::~HeadImageView() {
    if (tick_ != 0) kit::RunLoop::main().cancel(tick_);
}

void HeadImageView::startAnimating() {
    if (isAnimating) return;
    backgroundColor = kRippleFill;
    layer().borderColor = rim(1);
    isAnimating = true;
    // A tick still pending from the last stop would run a second chain.
    if (tick_ != 0) kit::RunLoop::main().cancel(tick_);
    tick_ = 0;
    setlocalImage();
}

void HeadImageView::stopAnimating() {
    // The tick already booked still runs once: it raises t_ from -1 to 0, which brings back the
    // resting size with no border, and then books nothing more.
    isAnimating = false;
    t_ = -1;
}

void HeadImageView::setlocalImage() {
    tick_ = 0;
    animate();
    outer->setFrame(kit::Rect(t_ / 2, t_ / 2, height_, height_));
    if (!isAnimating) return;
    auto weak = weakSelf<HeadImageView>(this);
    tick_ = kit::RunLoop::main().schedule(kTickSeconds, [weak] {
        if (auto self = weak.lock()) self->setlocalImage();
    });
}

void HeadImageView::animate() {
    // Steps run from 1 to 120, with 0 just after a stop. At 60 the border is 30 wide; at 90, left
    // is 30, giving a border of 15, fill alpha 0.25 and rim alpha 0.5.
    t_ += 1;
    if (t_ > kSteps) t_ = 1;
    const kit::Point c = center();
    const double side = height_ + t_;
    setFrame(kit::Rect(c.x - side / 2, c.y - side / 2, side, side));
    layer().cornerRadius = side / 2;
    if (t_ <= kSteps / 2) {
        backgroundColor = kRippleFill;
        layer().borderColor = rim(1);
        layer().borderWidth = t_ / 2;
    } else {
        const double left = kSteps - t_;
        layer().borderWidth = left / 2;
        backgroundColor = kit::Color::rgb(114, 195, 27, left / kSteps);
        layer().borderColor = rim(left / (kSteps / 2));
    }
}

}  // namespace client
