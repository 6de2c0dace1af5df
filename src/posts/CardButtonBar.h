#pragma once
// The two-button bar at the foot of the posts' pop-up cards: a grey left
// button and an orange right one, each half the card wide and 50 high,
// with a line above them and a short one between.

#include <memory>
#include <utility>

#include "kit/ui/Button.h"
#include "kit/ui/View.h"

namespace client {

class CardButtonBar {
public:
    // Adds the bar to the foot of the card; returns the left and right buttons.
    static std::pair<std::shared_ptr<kit::Button>, std::shared_ptr<kit::Button>> add(kit::View& card, const char* left,
                                                                                       const char* right);
};

}  // namespace client
