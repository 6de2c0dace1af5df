/*
 * Opens the detail page and the composer for a board whose plateStyle is not 0, and leaves style 0
 * to the base class. Both actions ask LoginGate first and stop if it takes over.
 */
#include "src/forum/CarPlateController.h"

#include "kit/services/Analytics.h"
#include "kit/ui/NavigationController.h"
#include "src/forum/CarPlateDetailController.h"
#include "src/session/LoginGate.h"
#include "src/ui/WeakSelf.h"

namespace client {

void CarPlateController::plateDetail() {
    if (plateStyle == 0) {
        CommunityPlateController::plateDetail();
        return;
    }
    // Without the board's model there is nothing to hand over, so the tap does nothing; distribute
    // falls back to the base class instead.
    if (!tagModel) return;
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    auto detail = std::make_shared<CarPlateDetailController>();
    detail->delegate = weakSelf<CarPlateController>(this);
    detail->platename = platename;
    detail->tagModel = tagModel;
    detail->tagID = tagID;
    detail->plateStyle = 1;
    if (auto nav = navigationController()) nav->pushViewController(detail, true);
}

void CarPlateController::distribute() {
    if (plateStyle == 0 || !tagModel) {
        CommunityPlateController::distribute();
        return;
    }
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    kit::Analytics::event("Forum_WritePost", "CarPlate");
    // The composer is made once and reused, so its board id and car mention are set on first use
    // only.
    if (!carDistribute) {
        carDistribute = std::make_shared<CarPlateDistributeController>();
        carDistribute->tagID = tagID;
        carDistribute->delegate = weakSelf<CarPlateController>(this);
        carDistribute->setCarChooseData(
            kit::Value{{"name", tagModel->tagname}, {"type", 1}, {"id", tagModel->carSeriesID}});
    }
    // Copied on each opening, so a reused composer gets the board's current details.
    carDistribute->tagModel = *tagModel;
    if (auto nav = navigationController()) nav->pushViewController(carDistribute, true);
}

}  // namespace client
