#pragma once
// The general pasteboard: texts or images that one part of the app copies
// and another pastes, kept in-process in the environment.  A front-end that
// owns a real clipboard can follow it through the change hook.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/Image.h"

namespace kit {

class Pasteboard {
public:
    // Called after every change, with the pasteboard as it now stands.
    using ChangeHook = std::function<void(const Pasteboard&)>;

    // The one pasteboard of the environment.
    static Pasteboard& general();

    // Each setter replaces everything the pasteboard held.
    void setString(std::string text);
    void setStrings(std::vector<std::string> texts);
    void setImage(ImagePtr image);
    void setImages(std::vector<ImagePtr> images);
    void clear();

    // The first text or image, if any.
    std::optional<std::string> string() const;
    ImagePtr image() const;
    const std::vector<std::string>& strings() const { return strings_; }
    const std::vector<ImagePtr>& images() const { return images_; }
    bool hasStrings() const { return !strings_.empty(); }
    bool hasImages() const { return !images_.empty(); }
    // Goes up by one with every change.
    long changeCount() const { return changeCount_; }

    // One hook; a new one replaces the old, an empty one removes it.
    void setChangeHook(ChangeHook hook) { hook_ = std::move(hook); }

private:
    void changed();
    std::vector<std::string> strings_;
    std::vector<ImagePtr> images_;
    long changeCount_ = 0;
    ChangeHook hook_;
};

}  // namespace kit
