/*
 * Keeps carChooseData as it stands after the base viewDidLoad and restores it after each base
 * clear.
 */
#include "src/posts/CarPlateDistributeController.h"

namespace client {

void CarPlateDistributeController::viewDidLoad() {
    DiscussDistributeController::viewDidLoad();
    originDic = carChooseData;
}

void CarPlateDistributeController::clear() {
    DiscussDistributeController::clear();
    carChooseData = originDic;
}

}  // namespace client
