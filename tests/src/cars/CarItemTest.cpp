/*
 * Checks how CarItem turns one car entry, as the service sends it, into text fields, a numeric id
 * and a certification status; each item is built straight from a literal kit::Value, so no screen
 * or network takes part.
 */
#include "src/cars/CarItem.h"

#include <gtest/gtest.h>

namespace client {
namespace {

TEST(CarItemStatus, ReadsTheStatusTheServiceSent) {
    struct Case {
        kit::Value sent;
        int status;
    };
    for (const Case& c : {Case{1, CarItem::kCertified}, Case{"1", CarItem::kCertified}, Case{0, CarItem::kWaiting},
                          Case{"0", CarItem::kWaiting}, Case{-1, CarItem::kNotSubmitted},
                          Case{-2, CarItem::kRejected}, Case{"-2", CarItem::kRejected},
                          // A null, like the empty text, reads as 0: waiting.
                          Case{kit::Value(), CarItem::kWaiting}, Case{"", CarItem::kWaiting}}) {
        // A fresh entry per pass keeps one status from leaking into the next. The number 1 and the
        // text "1" must both read as kCertified.
        kit::Value entry{{"id", 7}, {"name", "n"}};
        entry["cert_status"] = c.sent;
        // The sent value is printed on failure, because the loop itself does not tell which case
        // broke.
        EXPECT_EQ(CarItem(entry).certStatus(), c.status) << c.sent.stringValue();
    }
    EXPECT_EQ(CarItem(kit::Value{{"id", 7}}).certStatus(), CarItem::kWaiting) << "missing";
}

TEST(CarItemFields, CopiesTheEntryAsTexts) {
    CarItem item(kit::Value{{"id", "2107"}, {"name", "赤骁 C6"}, {"url", "http://img/x.jpg"}, {"cert_status", 1},
                            {"is_default", kit::Value()}});
    EXPECT_EQ(item.carID, "2107");
    EXPECT_EQ(item.carIDValue(), 2107);
    EXPECT_EQ(item.carName, "赤骁 C6");
    EXPECT_EQ(item.carImg, "http://img/x.jpg");
    EXPECT_EQ(item.is_default, "") << "a null becomes the empty text";
    EXPECT_FALSE(item.isDefault());
    EXPECT_TRUE(CarItem(kit::Value{{"is_default", "1"}}).isDefault());
    EXPECT_TRUE(item.carType.empty());
}

}  // namespace
}  // namespace client
