#pragma once
// A label maker: centred black text on white.

#include <memory>
#include <string>

#include "kit/ui/Label.h"

namespace client {

class BaseLabel : public kit::Label {
public:
    using kit::Label::Label;
    std::string_view className() const override { return "BaseLabel"; }
    static std::shared_ptr<BaseLabel> labelInitWithFrame(const kit::Rect& frame, const kit::Font& font,
                                                         const std::string& text);
};

}  // namespace client
