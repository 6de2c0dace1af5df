#pragma once
// Makes the landed-cost and price-inquiry screen from what a router target
// was opened with: a whole model row under "model", or the loose values
// "modelId", "modelName", "price", "guidePrice", "floorPrice" (yuan) and
// "displacement".  Without either, a sample model is shown.

#include <memory>

#include "kit/foundation/Value.h"
#include "src/compare/AskPriceViewController.h"

namespace client {

struct AskPriceInputs {
    kit::Value carDic;
    std::string displacement;
    double guidePrice = 0;
    double floorPrice = 0;
};

// The series screen's derivation from a model row: "volumn" without its
// unit, the guide price after the last "~" in yuan, "dealPrice" when it is
// at least one 万, else the guide price.
AskPriceInputs askPriceInputsFromRow(const kit::Value& row);

std::shared_ptr<AskPriceViewController> makeAskPriceScreen(const kit::Value& data);

}  // namespace client
