#pragma once
// Told when the anchor card's follow button is tapped, with the relation
// code the card holds (0 not following, 1 following, 2 each other).

#include <cstdint>

#include "kit/ui/Button.h"

namespace client {

class AttentionDelegate {
public:
    virtual ~AttentionDelegate() = default;
    virtual void attentionBtnClickedEvent(kit::Button& sender, std::int64_t relation) = 0;
};

}  // namespace client
