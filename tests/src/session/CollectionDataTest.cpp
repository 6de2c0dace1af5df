#include <gtest/gtest.h>

#include "kit/foundation/Plist.h"
#include "src/session/CollectionData.h"
#include "src/session/PlistStore.h"
#include "src/session/Users.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

class CollectionDataTest : public kit::testsupport::FoundationTest {
protected:
    void signIn(const char* uid) { Users::updateSignInRecord(kit::Value{{"user_info", {{"uid", uid}}}}); }
    kit::Value stored() const {
        return kit::plist::readFile(PlistStore::path(CollectionData::kFile)).value_or(kit::Value());
    }
};

TEST_F(CollectionDataTest, EachListKeepsIdsOnceForItsUser) {
    signIn("501");
    CollectionData::collectSeriesCarID("2001");
    CollectionData::collectSeriesCarID("2001");
    CollectionData::collectCarID("30011");
    CollectionData::askPriceCarID("30012");
    EXPECT_EQ(stored()["501"], kit::Value({{"series", kit::Value::array({"2001"})},
                                           {"car", kit::Value::array({"30011"})},
                                           {"carAsk", kit::Value::array({"30012"})}}));
    EXPECT_TRUE(CollectionData::hasCollectSeriesCar("2001"));
    EXPECT_TRUE(CollectionData::hasCollectCar("30011"));
    EXPECT_FALSE(CollectionData::hasCollectCar("30012")) << "asked, not collected";
    EXPECT_TRUE(CollectionData::hasAskCar("30012"));

    signIn("502");
    EXPECT_FALSE(CollectionData::hasCollectCar("30011")) << "another user's favourites";
    CollectionData::removeCarCollect({"30011"});
    EXPECT_FALSE(stored().has("502")) << "nothing to remove for a user without an entry";
}

TEST_F(CollectionDataTest, RemovingDropsOnlyTheGivenIds) {
    signIn("501");
    for (const char* id : {"1", "2", "3"}) CollectionData::collectSeriesCarID(id);
    CollectionData::collectCarID("2");
    CollectionData::removeSeriesCarCollect({"1", "3", "9"});
    EXPECT_EQ(stored()["501"]["series"], kit::Value::array({"2"}));
    EXPECT_TRUE(CollectionData::hasCollectCar("2"));
}

TEST_F(CollectionDataTest, NoFileMeansNothingCollected) {
    EXPECT_FALSE(CollectionData::hasCollectSeriesCar("1"));
    EXPECT_FALSE(CollectionData::hasCollectCar("1"));
    EXPECT_FALSE(CollectionData::hasAskCar("1"));
}

}  // namespace
}  // namespace client
