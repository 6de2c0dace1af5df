/*
 * Turns the favourites screen into a picker. make stores the style before it returns the screen,
 * because initView and initExtraView branch on it to decide which lists and controls are built. A
 * picked record is then reshaped to suit the style and handed to CarChoiceRouting together with
 * the navigation controller.
 */
#include "src/user/CarChooseCollectController.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/ProgressHUD.h"
#include "src/cars/CarChoiceRouting.h"
#include "src/cars/CarChooseCarController.h"
#include "src/session/CompareData.h"

namespace client {

std::shared_ptr<kit::ViewController> CarChooseCollectController::make(const kit::Value& data) {
    auto screen = std::make_shared<CarChooseCollectController>();
    screen->setChooseStyle(data.get("chooseStyle").intValue());
    return screen;
}

void CarChooseCollectController::initView() {
    if (chooseStyle != CarChooseStyle::compareList) {
        buildCarPages();
        return;
    }
    const double w = kit::Screen::main().width, h = kit::Screen::main().height;
    // The top moves down by kNavigationHeight and the height shrinks by the same amount, so the
    // list still ends at the screen's bottom edge.
    carCollectView = makeList({0, kNavigationHeight, w, h - kNavigationHeight}, CarCollectView::kModels, view());
}

void CarChooseCollectController::initExtraView() {
    // The favourites screen's edit controls have no place in a picker.
    if (chooseStyle != CarChooseStyle::compareList) buildSegmentBar();
}

void CarChooseCollectController::pushToNextControllerWithType(std::int64_t, const kit::Value& uiInfo,
                                                              const kit::Value& dataInfo) {
    auto nav = navigationController();
    if (!nav || !CarChoiceRouting::isKnownStyle(chooseStyle)) return;
    if (chooseStyle == CarChooseStyle::compareList) {
        // Asked before the hand-over, so a model already in the list shows the error and the
        // picker stays open. The list is searched by text: id 12 is looked up as "12".
        if (CompareData::compareListDataContainsCarID(std::to_string(dataInfo.get("id").intValue()))) {
            kit::ProgressHUD::showErrorWithStatus(CarChooseCarController::kAlreadyCompared);
            return;
        }
        // The compare list receives the whole record with only its type set; the other styles
        // receive just type, name and id.
        kit::Value record = dataInfo;
        record["type"] = CarChoiceRouting::modelType;
        CarChoiceRouting::handOver(*nav, chooseStyle, record);
        return;
    }
    // The id goes on as the collected record holds it.
    const bool series = uiInfo.get("type").intValue() == CarCollectView::kSeries;
    // uiInfo tells which list the pick came from: a series has its name under "series", a model
    // under "name".
    kit::Value choice{{"type", series ? CarChoiceRouting::seriesType : CarChoiceRouting::modelType},
                      {"name", dataInfo[series ? "series" : "name"]},
                      {"id", dataInfo["id"]}};
    CarChoiceRouting::handOver(*nav, chooseStyle, choice);
}

}  // namespace client
