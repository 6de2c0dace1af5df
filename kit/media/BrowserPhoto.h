#pragma once
// One picture of a photo browser: a web address and a caption.  It loads
// its own picture through the shared image loader (at once when the memory
// cache holds it) and can let it go again to save memory.

#include <functional>
#include <memory>
#include <string>

#include "kit/ui/Image.h"

namespace kit {

class BrowserPhoto : public std::enable_shared_from_this<BrowserPhoto> {
public:
    enum class State { Idle, Loading, Loaded, Failed };
    using Loaded = std::function<void(BrowserPhoto&)>;

    static std::shared_ptr<BrowserPhoto> make(std::string address, std::string caption = {});

    const std::string& address() const { return address_; }
    std::string caption;

    State state() const { return state_; }
    // The picture once loaded; nullptr before and after a failure.
    const ImagePtr& image() const { return image_; }

    // Starts loading unless it has ended loading; `done` hears of the end (a
    // picture or a failure), also of one that comes at once from memory.
    void load(Loaded done);
    // Drops the picture (and forgets a failure), so a later load starts again.
    void unload();

private:
    BrowserPhoto(std::string address, std::string caption);
    void finish(ImagePtr image);

    std::string address_;
    State state_ = State::Idle;
    ImagePtr image_;
    Loaded done_;
};

using BrowserPhotoPtr = std::shared_ptr<BrowserPhoto>;

}  // namespace kit
