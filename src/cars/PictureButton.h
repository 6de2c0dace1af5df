#pragma once
// A button shown only by its pictures, whose caption is drawn inside them.
// It reads as that caption, so a person (and the screen tree) can name it.

#include <string>

#include "kit/ui/Button.h"

namespace client {

class PictureButton : public kit::Button {
public:
    PictureButton(const kit::Rect& frame, std::string caption);
    std::string_view className() const override { return "PictureButton"; }
    std::string visibleText() const override;

    std::string caption;
};

}  // namespace client
