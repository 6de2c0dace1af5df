/*
 * Turns field texts into amounts, computes with them and gives texts back, keeping no state
 * between calls. The discount and the floor price are two views of one number, each being the
 * guide price minus the other. The purchase tax is read from the floor field, so it has to be
 * computed again after that field changes, and the total after both.
 */
#include "src/compare/CostSheet.h"

#include <cstdio>
#include <cstdlib>

namespace client {

long long CostSheet::readAmount(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Stops before the next multiplication could overflow; the digits after that point are
        // ignored.
        if (value > 100000000000000LL) break;  // far past any 8-digit field
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

std::string CostSheet::wholeText(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%0.f", value);
    return buf;
}

// strtod reads the leading number and ignores what follows, so "1.6L" gives 1.6. Zero and negative
// values count as unknown.
std::optional<double> CostSheet::litres(const std::string& displacement) {
    if (displacement.empty()) return std::nullopt;
    const char* begin = displacement.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin || value <= 0) return std::nullopt;
    return value;
}

std::string CostSheet::discountText(double guidePrice, double floorPrice) { return wholeText(guidePrice - floorPrice); }

std::string CostSheet::floorText(double floorPrice) { return wholeText(floorPrice); }

// A floor of 117000 gives 117000 / 1.17 * 0.1 = 10000, or 5000 at 1.6 litres and below.
std::string CostSheet::purchaseTaxText(const std::string& floorFieldText, std::optional<double> litres) {
    double tax = double(readAmount(floorFieldText)) / 1.17 * 0.1;
    if (litres && *litres <= 1.6) tax *= 0.5;
    return wholeText(tax);
}

std::string CostSheet::vesselTaxText(std::optional<double> litres) {
    if (!litres) return "";
    struct Band {
        double upTo;
        const char* text;
    };
    static constexpr Band kBands[] = {{1.0, "180"}, {1.6, "360"}, {2.0, "420"}, {2.5, "720"}, {3.0, "1800"}, {4.0, "3000"}};
    // The bands ascend and include their upper limit, so the first match is the right one: 1.6
    // gives "360", 1.8 gives "420", and above 4.0 the last text applies.
    for (const Band& band : kBands) {
        if (*litres <= band.upTo) return band.text;
    }
    return "4500";
}

std::string CostSheet::totalText(const std::string& floor, const std::string& purchaseTax, const std::string& vesselTax,
                                 const std::string& licence) {
    // An empty field adds 0, so an unknown vessel tax does not block the total. 185000 + 15812 +
    // 420 + 1000 = 202232 becomes "20.22万".
    const long long sum = readAmount(floor) + readAmount(purchaseTax) + readAmount(vesselTax) + readAmount(licence);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f万", double(sum) / 10000);
    return buf;
}

CostSheet::Recompute CostSheet::confirmDiscount(const std::string& discountField, const std::string& floorField,
                                                double guidePrice) {
    const double discount = double(readAmount(discountField));
    // A discount equal to the guide price is still accepted and gives a floor of "0". With a guide
    // price of 200000, a discount of 15000 gives a floor of "185000".
    if (discount > guidePrice) return {"优惠价不能大于厂商指导价", discountField, floorField};
    return {std::nullopt, discountField, wholeText(guidePrice - discount)};
}

CostSheet::Recompute CostSheet::confirmFloor(const std::string& discountField, const std::string& floorField,
                                             double guidePrice) {
    const double floor = double(readAmount(floorField));
    if (floor > guidePrice) return {"拒绝加价买车，从我做起", discountField, floorField};
    return {std::nullopt, wholeText(guidePrice - floor), floorField};
}

bool CostSheet::acceptsInsert(const std::string& fieldText, const std::string& insert) {
    return !(fieldText.empty() && !insert.empty() && insert.front() == '0');
}

std::string CostSheet::capped(const std::string& text) {
    return text.size() > kFieldLimit ? text.substr(0, text.size() - 1) : text;
}

}  // namespace client
