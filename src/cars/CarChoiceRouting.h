#pragma once
// How a pick of the car choosing flow (and of its favourites branch) gets
// back to the screen that asked for it: the nearest receiver of the flow's
// chooseStyle on the picker's own navigation stack gets the record and the
// stack pops back to it.

#include <memory>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/ui/NavigationController.h"
#include "src/ui/CarChoiceReceiver.h"

namespace client {

class CarChoiceRouting {
public:
    static constexpr int seriesType = 1;
    static constexpr int modelType = 2;

    // 0 to 3; any other style makes every pick do nothing.
    static bool isKnownStyle(int chooseStyle);
    // {"type", "name", "id"} as the receivers read it.
    static kit::Value choiceRecord(int type, const std::string& name, const std::string& id);
    // The screen nearest the top of nav that receives the style; nullptr
    // when none does (or the style is unknown).
    static std::shared_ptr<kit::ViewController> findReceiver(const kit::NavigationController& nav, int chooseStyle);
    // Hands the record to that screen and pops to it, animated.  False, and
    // nothing changes, when there is no such screen.
    static bool handOver(kit::NavigationController& nav, int chooseStyle, const kit::Value& record);
    // The choice record of a series or model for the styles that take one
    // (0, 1, 3); false for any other style.
    static bool popWithType(kit::NavigationController& nav, int chooseStyle, int type, const std::string& name,
                            const std::string& id);
};

}  // namespace client
