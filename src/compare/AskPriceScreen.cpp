#include "src/compare/AskPriceScreen.h"

#include <cstdlib>
#include <string>

namespace client {
namespace {

double leadingNumber(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

kit::Value sampleModel() {
    return kit::Value{{"id", 30101},
                      {"name", "澜岳 S5 2026款 1.5T 自动豪华型"},
                      {"price", "12.98~14.58万"},
                      {"dealPrice", "13.28"},
                      {"volumn", "1.5L"}};
}

}  // namespace

AskPriceInputs askPriceInputsFromRow(const kit::Value& row) {
    AskPriceInputs in;
    in.carDic = row;
    const std::string volumn = row.get("volumn").stringValue();
    in.displacement = volumn.empty() ? "" : volumn.substr(0, volumn.size() - 1);
    std::string price = row.get("price").stringValue();
    if (auto tilde = price.rfind('~'); tilde != std::string::npos) price = price.substr(tilde + 1);
    if (auto wan = price.find("万"); wan != std::string::npos) price.erase(wan, std::string("万").size());
    in.guidePrice = leadingNumber(price) * 10000;
    const double deal = leadingNumber(row.get("dealPrice").stringValue());
    in.floorPrice = deal >= 1 ? deal * 10000 : in.guidePrice;
    return in;
}

std::shared_ptr<AskPriceViewController> makeAskPriceScreen(const kit::Value& data) {
    AskPriceInputs in;
    if (data.get("model").isDict()) {
        in = askPriceInputsFromRow(data["model"]);
    } else if (data.isDict() && data.has("modelId")) {
        in.carDic = kit::Value{{"id", data["modelId"]}, {"name", data["modelName"]}, {"price", data["price"]}};
        in.guidePrice = data.get("guidePrice").doubleValue();
        in.floorPrice = data.has("floorPrice") ? data.get("floorPrice").doubleValue() : in.guidePrice;
        in.displacement = data.get("displacement").stringValue();
    } else {
        in = askPriceInputsFromRow(sampleModel());
    }
    auto screen = std::make_shared<AskPriceViewController>();
    screen->carDic = in.carDic;
    screen->cardisplacement = in.displacement;
    screen->carTotalPrice = in.guidePrice;
    screen->min_priceStr = in.floorPrice;
    return screen;
}

}  // namespace client
