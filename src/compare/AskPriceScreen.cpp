#include "src/compare/AskPriceScreen.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace client {
namespace {

double leadingNumber(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() || !std::isfinite(value) ? 0 : value;
}

// The text without its last character (a unit such as "L"), whole UTF-8.
std::string withoutLastCharacter(const std::string& text) {
    if (text.empty()) return text;
    std::size_t end = text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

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
    in.displacement = withoutLastCharacter(row["volumn"].stringValue());
    std::string price = row["price"].stringValue();
    if (auto tilde = price.rfind('~'); tilde != std::string::npos) price = price.substr(tilde + 1);
    const std::string wan = "万";
    for (auto at = price.find(wan); at != std::string::npos; at = price.find(wan)) price.erase(at, wan.size());
    in.guidePrice = leadingNumber(price) * 10000;
    const double deal = leadingNumber(row.get("dealPrice").stringValue());
    in.floorPrice = deal >= 1 ? deal * 10000 : in.guidePrice;
    return in;
}

std::shared_ptr<AskPriceViewController> makeAskPriceScreen(const kit::Value& data) {
    const AskPriceInputs in = askPriceInputsFromRow(data["carDic"].isDict() ? data["carDic"] : sampleModel());
    auto screen = std::make_shared<AskPriceViewController>();
    screen->carDic = in.carDic;
    screen->cardisplacement = in.displacement;
    screen->carTotalPrice = in.guidePrice;
    screen->min_priceStr = in.floorPrice;
    return screen;
}

}  // namespace client
