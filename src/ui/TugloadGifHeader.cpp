/*
 * Drives one picture beside the header's texts: the pull picks its frame in Idle, and entering
 * Pulling or Refreshing starts that state's frames.
 */
#include "src/ui/TugloadGifHeader.h"

namespace client {

std::shared_ptr<kit::ImageView> TugloadGifHeader::gifView() {
    if (auto view = gifView_.lock()) return view;
    auto view = std::make_shared<kit::ImageView>();
    addSubview(view);
    gifView_ = view;
    return view;
}

void TugloadGifHeader::setImages(const std::vector<kit::ImagePtr>& images, double duration, int state) {
    if (!frames_.set(images, duration, state)) return;
    double tallest = images.front() ? images.front()->size().height : 0;
    kit::Rect f = frame();
    // Later image sets can raise the header but not lower it, and only the first image of a set is
    // measured.
    if (tallest > f.height) setFrame({f.x, f.y, f.width, tallest});
}

void TugloadGifHeader::setImages(const std::vector<kit::ImagePtr>& images, int state) {
    setImages(images, double(images.size()) * 0.05, state);
}

void TugloadGifHeader::setPullingPercent(double percent) {
    TugloadStateHeader::setPullingPercent(percent);
    if (state() == Idle) frames_.follow(*gifView(), Idle, percent);
}

void TugloadGifHeader::setState(int state) {
    if (state == this->state()) return;
    TugloadStateHeader::setState(state);
    // Going back to Idle leaves the picture as it is; the next setPullingPercent() in Idle puts in
    // the frame for the pull.
    if (state == Pulling || state == Refreshing) frames_.show(*gifView(), state);
}

void TugloadGifHeader::placeSubviews() {
    TugloadStateHeader::placeSubviews();
    auto view = gifView();
    kit::Size size = bounds().size();
    // With both texts hidden the picture gets the whole header. Otherwise it ends 15 points left
    // of the middle, at 145 in a header 320 wide.
    if (stateLabel()->hidden && lastUpdatedTimeLabel()->hidden) {
        view->setFrame({0, 0, size.width, size.height});
        view->contentMode = kit::ContentMode::Center;
    } else {
        view->setFrame({0, 0, size.width / 2 - 15, size.height});
        view->contentMode = kit::ContentMode::Right;
    }
}

}  // namespace client
