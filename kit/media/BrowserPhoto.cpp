/*
 * Takes one picture from Idle to Loaded or Failed, through Loading when the shared loader's memory
 * does not hold it. Both ways end in finish(), which sets the state before calling back.
 */
#include "kit/media/BrowserPhoto.h"

#include <utility>

#include "kit/media/ImageLoader.h"

namespace kit {

std::shared_ptr<BrowserPhoto> BrowserPhoto::make(std::string address, std::string caption) {
    return std::shared_ptr<BrowserPhoto>(new BrowserPhoto(std::move(address), std::move(caption)));
}

BrowserPhoto::BrowserPhoto(std::string address, std::string caption)
    : caption(std::move(caption)), address_(std::move(address)) {}

void BrowserPhoto::load(Loaded done) {
    // After an end, `done` is neither kept nor called; the caller reads state() instead. During a
    // load, a new `done` replaces the earlier one.
    if (state_ == State::Loaded || state_ == State::Failed) return;
    done_ = std::move(done);
    if (state_ == State::Loading) return;
    ImageLoader& loader = ImageLoader::shared();
    if (ImagePtr cached = loader.memoryImage(address_)) {
        finish(std::move(cached));
        return;
    }
    state_ = State::Loading;
    std::weak_ptr<BrowserPhoto> weak = weak_from_this();
    loader.load(address_, [weak](const ImageLoadResult& result) {
        auto self = weak.lock();
        // Unloaded while the picture was on its way: it is not wanted now.
        if (!self || self->state_ != State::Loading) return;
        self->finish(result.image);
    });
}

void BrowserPhoto::finish(ImagePtr image) {
    image_ = std::move(image);
    state_ = image_ ? State::Loaded : State::Failed;
    if (done_) done_(*this);
}

void BrowserPhoto::unload() {
    image_.reset();
    // Idle makes a reply still on its way be ignored, unless load() has been called again; that
    // reply may then serve the new load, as the address never changes.
    state_ = State::Idle;
}

}  // namespace kit
