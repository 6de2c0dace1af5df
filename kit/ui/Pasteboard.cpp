/*
 * Holds texts or images, never both: a setter fills one list and empties the other before
 * changed() counts the change and calls the hook.
 */
#include "kit/ui/Pasteboard.h"

#include <utility>

#include "kit/foundation/Environment.h"

namespace kit {

Pasteboard& Pasteboard::general() { return Environment::current().get<Pasteboard>(); }

// An empty text still makes a list of one, so hasStrings() is then true.
void Pasteboard::setString(std::string text) { setStrings({std::move(text)}); }

void Pasteboard::setStrings(std::vector<std::string> texts) {
    strings_ = std::move(texts);
    images_.clear();
    changed();
}

void Pasteboard::setImage(ImagePtr image) {
    std::vector<ImagePtr> images;
    if (image) images.push_back(std::move(image));
    setImages(std::move(images));
}

void Pasteboard::setImages(std::vector<ImagePtr> images) {
    // Nulls go first, so {null, a} leaves a in front; all nulls empty the pasteboard.
    std::erase(images, nullptr);
    images_ = std::move(images);
    strings_.clear();
    changed();
}

void Pasteboard::clear() {
    strings_.clear();
    images_.clear();
    changed();
}

std::optional<std::string> Pasteboard::string() const {
    if (strings_.empty()) return std::nullopt;
    return strings_.front();
}

ImagePtr Pasteboard::image() const { return images_.empty() ? nullptr : images_.front(); }

void Pasteboard::changed() {
    // Raised before the call, so the hook reads the new count.
    ++changeCount_;
    // A copy, so a hook that replaces itself does not end its own call.
    if (ChangeHook hook = hook_) hook(*this);
}

}  // namespace kit
