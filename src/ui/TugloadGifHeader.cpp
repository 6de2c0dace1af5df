#include "src/ui/TugloadGifHeader.h"

#include <cmath>

namespace client {

std::shared_ptr<kit::ImageView> TugloadGifHeader::gifView() {
    if (auto view = gifView_.lock()) return view;
    auto view = std::make_shared<kit::ImageView>();
    addSubview(view);
    gifView_ = view;
    return view;
}

void TugloadGifHeader::setImages(const std::vector<kit::ImagePtr>& images, double duration, int state) {
    if (images.empty()) return;
    stateImages_[state] = images;
    stateDurations_[state] = duration;
    double tallest = images.front() ? images.front()->size().height : 0;
    kit::Rect f = frame();
    if (tallest > f.height) setFrame({f.x, f.y, f.width, tallest});
}

void TugloadGifHeader::setImages(const std::vector<kit::ImagePtr>& images, int state) {
    setImages(images, double(images.size()) * 0.05, state);
}

void TugloadGifHeader::setPullingPercent(double percent) {
    TugloadStateHeader::setPullingPercent(percent);
    auto it = stateImages_.find(Idle);
    if (state() != Idle || it == stateImages_.end() || it->second.empty()) return;
    const auto& frames = it->second;
    auto view = gifView();
    view->stopAnimating();
    auto index = std::size_t(std::max(0.0, std::floor(double(frames.size()) * percent)));
    if (index >= frames.size()) index = frames.size() - 1;
    view->image = frames[index];
}

void TugloadGifHeader::setState(int state) {
    if (state == this->state()) return;
    TugloadStateHeader::setState(state);
    if (state != Pulling && state != Refreshing) return;
    auto it = stateImages_.find(state);
    if (it == stateImages_.end() || it->second.empty()) return;
    auto view = gifView();
    view->stopAnimating();
    if (it->second.size() == 1) {
        view->image = it->second.front();
    } else {
        view->animationImages = it->second;
        view->animationDuration = stateDurations_[state];
        view->image = it->second.front();
        view->startAnimating();
    }
}

void TugloadGifHeader::placeSubviews() {
    TugloadStateHeader::placeSubviews();
    auto view = gifView();
    kit::Size size = bounds().size();
    if (stateLabel()->hidden && lastUpdatedTimeLabel()->hidden) {
        view->setFrame({0, 0, size.width, size.height});
        view->contentMode = kit::ContentMode::Center;
    } else {
        view->setFrame({0, 0, size.width / 2 - 15, size.height});
        view->contentMode = kit::ContentMode::Right;
    }
}

}  // namespace client
