#include "src/user/FansBtn.h"

namespace client {

void FansBtn::layoutSubviews() {
    setTitle("关注", kit::ControlState::Normal);
    setTitleColor(kit::Color::rgb(255, 132, 0), kit::ControlState::Normal);
    setTitle("好友", kit::ControlState::Selected);
    setTitleColor(kit::Color::white(), kit::ControlState::Selected);
    titleLabel()->font = kit::Font::system(14);
    layer().cornerRadius = 3;
    layer().borderWidth = 0.5;
    setClipsToBounds(true);
    kit::Button::layoutSubviews();
}

}  // namespace client
