/*
 * Restyles the button on each layout pass, before the base class arranges it.
 */
#include "src/user/FansBtn.h"

#include "src/ui/AttentionBtn.h"

namespace client {

void FansBtn::layoutSubviews() {
    AttentionBtn::styleRelation(*this, "关注", kit::Color::rgb(255, 132, 0));
    kit::Button::layoutSubviews();
}

}  // namespace client
