/*
 * Drives one picture in two ways: in Idle the pull percentage picks the frame, while entering
 * Pulling or Refreshing starts that state's own frames.
 */
#include "src/ui/TugloadGifBackFooter.h"

namespace client {

std::shared_ptr<kit::ImageView> TugloadGifBackFooter::gifView() {
    if (auto view = gifView_.lock()) return view;
    auto view = std::make_shared<kit::ImageView>();
    addSubview(view);
    gifView_ = view;
    return view;
}

void TugloadGifBackFooter::setImages(const std::vector<kit::ImagePtr>& images, double duration, int state) {
    // Has to stay ahead of front(), which must not be called on an empty list.
    if (!frames_.set(images, duration, state)) return;
    double tallest = images.front() ? images.front()->size().height : 0;
    kit::Rect f = frame();
    // The footer only grows: from 34 high, a first image of 50 makes it 50 and one of 20 changes
    // nothing.
    if (tallest > f.height) setFrame({f.x, f.y, f.width, tallest});
}

void TugloadGifBackFooter::setImages(const std::vector<kit::ImagePtr>& images, int state) {
    setImages(images, double(images.size()) * 0.1, state);
}

void TugloadGifBackFooter::setPullingPercent(double percent) {
    TugloadBackStateFooter::setPullingPercent(percent);
    // Outside Idle the pull must not replace the frames that setState() started.
    if (state() == Idle) frames_.follow(*gifView(), Idle, percent);
}

void TugloadGifBackFooter::setState(int state) {
    if (state == this->state()) return;
    TugloadBackStateFooter::setState(state);
    auto view = gifView();
    view->hidden = state == NoMoreData;
    if (state == Pulling || state == Refreshing) frames_.show(*view, state);
}

void TugloadGifBackFooter::placeSubviews() {
    TugloadBackStateFooter::placeSubviews();
    kit::Size size = bounds().size();
    auto view = gifView();
    // At a width of 320 the picture ends at 125, 10 points before the state label begins.
    view->setFrame({0, 0, size.width / 2 - 35, size.height});
    view->contentMode = kit::ContentMode::Right;
}

}  // namespace client
