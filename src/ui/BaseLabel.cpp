/*
 * Builds a ready label from a frame, font and text; alignment and colours are fixed starting
 * values that the caller can change on the returned label.
 */
#include "src/ui/BaseLabel.h"

namespace client {

std::shared_ptr<BaseLabel> BaseLabel::labelInitWithFrame(const kit::Rect& frame, const kit::Font& font,
                                                         const std::string& text) {
    auto label = std::make_shared<BaseLabel>(frame);
    label->font = font;
    label->setText(text);
    label->textAlignment = kit::TextAlignment::Center;
    label->backgroundColor = kit::Color::white();
    label->textColor = kit::Color::black();
    return label;
}

}  // namespace client
