/*
 * Finds the screen that asked for a car by searching the navigation stack, gives it the picked
 * record and pops back to it. popWithType builds the small record for a series or model and passes
 * it to handOver; compare-list picks call handOver directly with a record of their own.
 */
#include "src/cars/CarChoiceRouting.h"

namespace client {

bool CarChoiceRouting::isKnownStyle(int chooseStyle) {
    return chooseStyle >= CarChooseStyle::postDetailReply && chooseStyle <= CarChooseStyle::messageReply;
}

kit::Value CarChoiceRouting::choiceRecord(int type, const std::string& name, const std::string& id) {
    return kit::Value{{"type", type}, {"name", name}, {"id", id}};
}

std::shared_ptr<kit::ViewController> CarChoiceRouting::findReceiver(const kit::NavigationController& nav,
                                                                    int chooseStyle) {
    if (!isKnownStyle(chooseStyle)) return nullptr;
    const auto& stack = nav.viewControllers();
    // Runs from the top of the stack down, so with two screens receiving the same style the one
    // opened last wins.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        auto* receiver = dynamic_cast<CarChoiceReceiver*>(it->get());
        if (receiver && receiver->receivesCarChoice(chooseStyle)) return *it;
    }
    return nullptr;
}

bool CarChoiceRouting::handOver(kit::NavigationController& nav, int chooseStyle, const kit::Value& record) {
    auto target = findReceiver(nav, chooseStyle);
    if (!target) return false;
    // The cast cannot throw, because findReceiver only returns screens that passed the same cast.
    // The record is set before the pop, so the receiver has its data by the time the pop begins.
    dynamic_cast<CarChoiceReceiver&>(*target).setCarChooseData(record);
    nav.popToViewController(target, true);
    return true;
}

bool CarChoiceRouting::popWithType(kit::NavigationController& nav, int chooseStyle, int type,
                                   const std::string& name, const std::string& id) {
    if (chooseStyle == CarChooseStyle::compareList || !isKnownStyle(chooseStyle)) return false;
    return handOver(nav, chooseStyle, choiceRecord(type, name, id));
}

}  // namespace client
