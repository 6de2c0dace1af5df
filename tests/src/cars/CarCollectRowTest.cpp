/*
 * Checks how a saved-car row is read from three kinds of record and then shown in a table cell.
 * Each record is a Value that one of CarCollectModel's init functions turns into a model; the
 * first test reads the model's fields, the second hands models to a CarCollectCell and reads its
 * labels and frames. The second test uses one cell for all three kinds in turn, so its later
 * checks also cover what an earlier kind left behind.
 */
#include <gtest/gtest.h>

#include "kit/foundation/Screen.h"
#include "src/cars/CarCollectCell.h"
#include "src/cars/CarCollectModel.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace collect_rows {

using kit::Value;

class CarCollectRowTest : public kit::testsupport::FoundationTest {};

TEST_F(CarCollectRowTest, EachRowKindReadsItsKeysAfterCleaningNulls) {
    // The id is a string here and a number in the search record below; carID has to come out as an
    // integer from the string form too.
    Value series{{"id", "2001"}, {"series", "澜岳 S5"}, {"image", Value()}, {"priceRange", Value()}};
    CarCollectModel s = CarCollectModel::initWithSeriesData(series);
    EXPECT_EQ(series["priceRange"], Value(""));  // cleaned in the record itself
    EXPECT_EQ(s.carID, 2001);
    EXPECT_EQ(s.carseries, "澜岳 S5");
    // Compared after the cleaning, so dataSource must match the record with its nulls already
    // replaced.
    EXPECT_EQ(s.dataSource, series);

    Value search{{"id", 7}, {"firm", "北辰汽车"}, {"series", "北辰 X5"}, {"rank", "紧凑型SUV"}, {"price_range", "10.88-14.28万"}};
    CarCollectModel r = CarCollectModel::initWithSearchData(search);
    EXPECT_EQ(r.carName, "北辰汽车-北辰 X5");
    EXPECT_EQ(r.detailname, "紧凑型SUV");
    EXPECT_EQ(r.price, "10.88-14.28万");
    EXPECT_FALSE(search.has("image"));  // reading adds no keys
}

TEST_F(CarCollectRowTest, TheCellShowsEachKindInItsPlace) {
    const double w = kit::Screen::main().width;
    CarCollectCell cell;
    Value series{{"id", 2001}, {"series", "澜岳 S5"}, {"priceRange", Value()}};
    cell.setSeriesModel(CarCollectModel::initWithSeriesData(series));
    EXPECT_EQ(cell.nameLabel->text(), "澜岳 S5");
    EXPECT_EQ(cell.carSeriesLabel->text(), "指导价：");
    EXPECT_EQ(cell.priceLabel->text(), "");
    // The label starts at 93 and ends 13 short of the right edge: on a screen 375 wide it is 375 -
    // 106 = 269 wide and ends at 362.
    EXPECT_EQ(cell.nameLabel->frame(), kit::Rect(93, 17, w - 106, 25));

    Value model{{"id", 30011}, {"name", "澜岳 S5 2026款"}, {"brief", "1.5T 手动"}, {"price", "12.98万"}};
    cell.setCarModel(CarCollectModel::initWithCarData(model));
    EXPECT_EQ(cell.carSeriesLabel->text(), "1.5T 手动");
    EXPECT_EQ(cell.priceLabel->text(), "12.98万起");
    EXPECT_EQ(cell.nameLabel->frame(), kit::Rect(93, 12, w - 106, 20));
    // The cell holds one kind at a time: setting a car model drops the series model set above.
    EXPECT_FALSE(cell.seriesModel().has_value());

    Value search{{"id", 7}, {"firm", "A"}, {"series", "B"}, {"price_range", "9万"}};
    cell.setCarModel(CarCollectModel::initWithSearchData(search));
    cell.layOutAsSearchResult();
    EXPECT_EQ(cell.nameLabel->text(), "A-B");
    EXPECT_EQ(cell.nameLabel->numberOfLines, 2);
    // Right-aligned and ending 10 short of the edge, as w - 120 + 110 = w - 10.
    EXPECT_EQ(cell.priceLabel->frame(), kit::Rect(w - 120, 55, 110, 20));
    EXPECT_EQ(cell.priceLabel->textAlignment, kit::TextAlignment::Right);
}

}  // namespace collect_rows
}  // namespace client
