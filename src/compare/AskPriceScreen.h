#pragma once
// Makes the landed-cost and price-inquiry screen from the model row a router
// target was opened with, under "carDic" (the series data's row: "id",
// "name", "price", "dealPrice", "volumn").  Without one, a sample model is
// shown.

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

// The inputs a model row gives: "volumn" without its unit, the guide price
// after the last "~" in yuan ("万" removed), "dealPrice" in yuan when it is
// at least one 万, else the guide price.
AskPriceInputs askPriceInputsFromRow(const kit::Value& row);

std::shared_ptr<AskPriceViewController> makeAskPriceScreen(const kit::Value& data);

}  // namespace client
