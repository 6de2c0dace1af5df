/*
 * Applies the attention list's look at each layout pass, through a static helper that works on any
 * button.
 */
#include "src/ui/AttentionBtn.h"

namespace client {

void AttentionBtn::layoutSubviews() {
    // Styled before the base layout, so that the base places the title with this text and font.
    styleRelation(*this, "已关注", kit::Color::rgb(153, 153, 153));
    kit::Button::layoutSubviews();
}

void AttentionBtn::styleRelation(kit::Button& button, const std::string& normalTitle, kit::Color normalColor) {
    button.setTitle(normalTitle, kit::ControlState::Normal);
    button.setTitleColor(normalColor, kit::ControlState::Normal);
    button.setTitle("好友", kit::ControlState::Selected);
    button.setTitleColor(kit::Color::white(), kit::ControlState::Selected);
    button.titleLabel()->font = kit::Font::system(14);
    button.layer().cornerRadius = 3;
    button.layer().borderWidth = 0.5;
    button.setClipsToBounds(true);
}

}  // namespace client
