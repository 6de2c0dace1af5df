#pragma once
// The landed-cost sheet's rules, apart from any view: the screen reads its
// field texts into these and writes the results back.  Every amount is a
// whole number of yuan held as text.

#include <optional>
#include <string>

namespace client {

class CostSheet {
public:
    static constexpr const char* kLicenceFee = "1000";
    static constexpr std::size_t kFieldLimit = 8;

    // The leading sign and digits of a field's text; anything else reads 0.
    static long long readAmount(const std::string& text);
    // "%0.f": no decimals, rounded to nearest.
    static std::string wholeText(double value);

    // The displacement in litres, read as a number ("1.6", "10.0"); nullopt
    // when the model gives none or it is not a number.
    static std::optional<double> litres(const std::string& displacement);

    static std::string discountText(double guidePrice, double floorPrice);
    static std::string floorText(double floorPrice);
    // The full rate without a known displacement: the half rate applies only
    // to 1.6 L and below, which an unknown engine has not shown.
    static std::string purchaseTaxText(const std::string& floorFieldText, std::optional<double> litres);
    // Empty when the displacement is unknown: no band can be chosen.
    static std::string vesselTaxText(std::optional<double> litres);
    // "%.2f万" of the sum of the four fields (the discount is not added).
    static std::string totalText(const std::string& floor, const std::string& purchaseTax, const std::string& vesselTax,
                                 const std::string& licence);

    // What "计算" on the discount or floor field does.
    struct Recompute {
        std::optional<std::string> refusal;  // toast text; nothing changes
        std::string discount;
        std::string floor;
    };
    static Recompute confirmDiscount(const std::string& discountField, const std::string& floorField,
                                     double guidePrice);
    static Recompute confirmFloor(const std::string& discountField, const std::string& floorField, double guidePrice);

    // The number keyboard's insert rule: no "0" first into an empty field.
    static bool acceptsInsert(const std::string& fieldText, const std::string& insert);
    // The length rule: a text past the limit loses its last character.
    static std::string capped(const std::string& text);
};

}  // namespace client
