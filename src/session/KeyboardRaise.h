#pragma once
// The pushed account screens lift their view by 20 points while a lower
// field is edited on the smallest screens (at most 480 points tall), and
// put it back on a tap.

#include <memory>

#include "kit/ui/View.h"

namespace client {

class KeyboardRaise {
public:
    static constexpr double kAmount = 20;
    static constexpr double kSeconds = 0.3;
    static constexpr double kSmallScreen = 480;

    // Lifts the view unless it is already lifted (small screens only).
    void raise(const std::shared_ptr<kit::View>& view);
    // Puts it back where it rests (small screens only).
    void lower(const std::shared_ptr<kit::View>& view);
    bool isMove = false;

private:
    static bool smallScreen();
    static void moveTo(const std::shared_ptr<kit::View>& view, double y);
    double restingY_ = 0;
};

}  // namespace client
