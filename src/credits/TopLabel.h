#pragma once
// A label that can pin its text to the top or bottom of its frame instead
// of its middle.

#include "kit/ui/Label.h"

namespace client {

class TopLabel : public kit::Label {
public:
    enum VerticalAlignment { Top = 0, Middle = 1, Bottom = 2 };

    explicit TopLabel(const kit::Rect& frame = {});
    std::string_view className() const override { return "TopLabel"; }

    int verticalAlignment() const { return verticalAlignment_; }
    void setVerticalAlignment(int alignment);

    // The base label's text rectangle with only its y moved.
    kit::Rect textRectForBounds(const kit::Rect& bounds, int lines) const override;

private:
    int verticalAlignment_ = Middle;
};

}  // namespace client
