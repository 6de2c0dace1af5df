/*
 * Checks the arithmetic of a car cost sheet and the rules for amounts typed into it. The table
 * cases run one chain: the displacement text becomes litres, the litres pick the tax figures, and
 * the floor and tax texts then feed the total, so a wrong early step shows up in the later ones.
 * The plain tests cover how typed text is read, which edits are refused and how discount and floor
 * follow each other under the guide price. Everything is a static call on text and numbers, so no
 * order between tests matters.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "src/compare/CostSheet.h"

namespace client {
namespace costsheet_test {

// The displacement is text because it may be empty or not a number. The expected figures are text
// as well, so rounding and the two decimals of the total must match exactly.
struct SheetCase {
    const char* displacement;
    double guide;
    double floor;
    const char* discount;
    const char* purchaseTax;
    const char* vesselTax;
    const char* total;
};

class SheetTable : public testing::TestWithParam<SheetCase> {};

TEST_P(SheetTable, FillsTheSheetFromGuideFloorAndDisplacement) {
    const SheetCase& c = GetParam();
    const auto litres = CostSheet::litres(c.displacement);
    // The floor is turned into text first because both the purchase tax and the total take that
    // text, not the number.
    const std::string floor = CostSheet::floorText(c.floor);
    const std::string tax = CostSheet::purchaseTaxText(floor, litres);
    const std::string vessel = CostSheet::vesselTaxText(litres);
    EXPECT_EQ(CostSheet::discountText(c.guide, c.floor), c.discount);
    EXPECT_EQ(tax, c.purchaseTax);
    EXPECT_EQ(vessel, c.vesselTax);
    EXPECT_EQ(CostSheet::totalText(floor, tax, vessel, CostSheet::kLicenceFee), c.total);
}

// 140000 / 1.17 x 10% = 11966, half of it 5983.
INSTANTIATE_TEST_SUITE_P(
    Bands, SheetTable,
    testing::Values(SheetCase{"1.5", 150000, 140000, "10000", "5983", "360", "14.73万"},
                    SheetCase{"0.9", 150000, 140000, "10000", "5983", "180", "14.72万"},
                    SheetCase{"1.0", 150000, 140000, "10000", "5983", "180", "14.72万"},
                    SheetCase{"1.6", 150000, 140000, "10000", "5983", "360", "14.73万"},
                    SheetCase{"1.8", 150000, 140000, "10000", "11966", "420", "15.34万"},
                    SheetCase{"2.0", 150000, 140000, "10000", "11966", "420", "15.34万"},
                    SheetCase{"2.4", 150000, 140000, "10000", "11966", "720", "15.37万"},
                    SheetCase{"3.0", 150000, 140000, "10000", "11966", "1800", "15.48万"},
                    SheetCase{"4.0", 150000, 140000, "10000", "11966", "3000", "15.60万"},
                    SheetCase{"4.2", 150000, 140000, "10000", "11966", "4500", "15.75万"},
                    // Compared as a number: ten litres is the top band, not 1.6-2.0.
                    SheetCase{"10.0", 150000, 140000, "10000", "11966", "4500", "15.75万"},
                    // A floor above the guide price shows a negative discount.
                    SheetCase{"1.5", 100000, 120000, "-20000", "5128", "360", "12.65万"},
                    // No displacement: full rate, no vessel-tax band.
                    SheetCase{"", 150000, 140000, "10000", "11966", "", "15.30万"},
                    SheetCase{"未知", 150000, 140000, "10000", "11966", "", "15.30万"}));

// Reading stops at the first character that is not a digit, so "12abc" gives 12, and text with no
// leading digits gives 0 instead of an error.
TEST(CostSheetTest, ReadsLeadingSignAndDigitsOnly) {
    EXPECT_EQ(CostSheet::readAmount(""), 0);
    EXPECT_EQ(CostSheet::readAmount("abc"), 0);
    EXPECT_EQ(CostSheet::readAmount("12abc"), 12);
    EXPECT_EQ(CostSheet::readAmount("-300"), -300);
    EXPECT_EQ(CostSheet::readAmount("99999999"), 99999999);
}

TEST(CostSheetTest, TypedVesselTaxAndLicenceCountInTheTotal) {
    // 140000 + 5983 + 500 + 800 = 147283, shown in units of ten thousand with two decimals as
    // 14.73. Empty fields count as 0.
    EXPECT_EQ(CostSheet::totalText("140000", "5983", "500", "800"), "14.73万");
    EXPECT_EQ(CostSheet::totalText("", "", "", ""), "0.00万");
}

TEST(CostSheetTest, DiscountAboveGuideIsRefusedAndChangesNothing) {
    // A discount of 160000 exceeds the guide price of 150000. The refusal hands back both typed
    // values as they were, so the floor is not recalculated.
    auto r = CostSheet::confirmDiscount("160000", "140000", 150000);
    ASSERT_TRUE(r.refusal);
    EXPECT_EQ(*r.refusal, "优惠价不能大于厂商指导价");
    EXPECT_EQ(r.discount, "160000");
    EXPECT_EQ(r.floor, "140000");

    // An accepted discount sets the floor from the guide price: 150000 - 20000 = 130000. The floor
    // passed in is overwritten.
    r = CostSheet::confirmDiscount("20000", "140000", 150000);
    EXPECT_FALSE(r.refusal);
    EXPECT_EQ(r.floor, "130000");
}

TEST(CostSheetTest, FloorAboveGuideIsRefusedAndChangesNothing) {
    // The floor is one above the guide price, the smallest amount that is refused.
    auto r = CostSheet::confirmFloor("10000", "150001", 150000);
    ASSERT_TRUE(r.refusal);
    EXPECT_EQ(*r.refusal, "拒绝加价买车，从我做起");
    EXPECT_EQ(r.discount, "10000");

    // A floor equal to the guide price is still accepted, and the discount becomes 150000 - 150000
    // = 0.
    r = CostSheet::confirmFloor("10000", "150000", 150000);
    EXPECT_FALSE(r.refusal);
    EXPECT_EQ(r.discount, "0");
}

// A zero is refused only as the first character, so "10" can be typed but "0" cannot start an
// amount. The cap keeps the first eight characters and drops the rest.
TEST(CostSheetTest, LeadingZeroAndEightCharacterCap) {
    EXPECT_FALSE(CostSheet::acceptsInsert("", "0"));
    EXPECT_TRUE(CostSheet::acceptsInsert("1", "0"));
    EXPECT_TRUE(CostSheet::acceptsInsert("", "7"));
    EXPECT_EQ(CostSheet::capped("123456789"), "12345678");
    EXPECT_EQ(CostSheet::capped("12345678"), "12345678");
}

}  // namespace costsheet_test
}  // namespace client
