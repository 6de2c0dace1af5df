#pragma once
// A screen that asks the car choosing flow for a series or a model.  The flow
// walks its navigation stack from the top, hands the pick to the first screen
// that receives the flow's chooseStyle and pops back to it; the screen reads
// (and clears) the pick when it appears again.

#include "kit/foundation/Value.h"

namespace client {

// Who opened the car choosing flow; also what a pick is handed over as.
namespace CarChooseStyle {
inline constexpr int postDetailReply = 0;  // car choice record
inline constexpr int postCompose = 1;      // car choice record
inline constexpr int compareList = 2;      // the model record as the reply gave it
inline constexpr int messageReply = 3;     // car choice record
}  // namespace CarChooseStyle

class CarChoiceReceiver {
public:
    virtual ~CarChoiceReceiver() = default;
    // Whether picks of the flow opened with this chooseStyle are meant for this screen.
    virtual bool receivesCarChoice(int chooseStyle) const = 0;
    // The pick: a car choice record {"type": 1 series or 2 model, "name",
    // "id"}, or for the compare list a whole model record.
    virtual void setCarChooseData(const kit::Value& record) = 0;
};

}  // namespace client
