#include <gtest/gtest.h>

#include <string>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Plist.h"
#include "src/session/CompareData.h"
#include "src/session/PlistStore.h"
#include "src/session/Users.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

kit::Value compareModel(kit::Value id, const char* name) {
    return kit::Value{{"id", std::move(id)}, {"name", name}, {"price", "14.58万"}, {"brief", "1.5T 手动"},
                      {"image", "http://img.vantrel.test/model/1.jpg"}};
}

class CompareDataTest : public kit::testsupport::FoundationTest {
protected:
    void signIn(const char* uid) { Users::updateSignInRecord(kit::Value{{"user_info", {{"uid", uid}}}}); }
    std::string filePath() const { return PlistStore::path(CompareData::kFile); }
    kit::Value fileContent() const { return kit::plist::readFile(filePath()).value_or(kit::Value()); }
};

TEST_F(CompareDataTest, FirstWriteCreatesTheFileWithOneUserEntry) {
    signIn("501");
    const kit::Value list = kit::Value::array({compareModel(12, "澜岳 S5")});
    CompareData::writeCompareListData(list);
    EXPECT_EQ(fileContent(), kit::Value({{"501", {{"compareListData", list}}}}));
    EXPECT_EQ(CompareData::getCompareListData(), list);
}

TEST_F(CompareDataTest, EachUserKeepsTheirOwnListAndAVisitorHasTheEmptyId) {
    CompareData::writeCompareListData(kit::Value::array({compareModel(1, "访客车")}));
    signIn("501");
    CompareData::writeCompareListData(kit::Value::array({compareModel(2, "甲"), compareModel(3, "乙")}));
    const kit::Value visitorEntry = fileContent()[""];
    signIn("502");
    EXPECT_EQ(CompareData::getCompareListData(), kit::Value::array()) << "not another user's list";
    CompareData::writeCompareListData(kit::Value::array());
    EXPECT_EQ(fileContent()[""], visitorEntry);
    EXPECT_EQ(fileContent()["501"]["compareListData"].size(), 2u);
    EXPECT_EQ(fileContent()["502"], kit::Value({{"compareListData", kit::Value::array()}}));
    Users::logout();
    EXPECT_EQ(CompareData::getCompareListData().at(0)["name"].str(), "访客车");
}

TEST_F(CompareDataTest, AnEntryWithoutTheKeyReadsAsAnEmptyList) {
    signIn("501");
    CompareData::writeCompareListData(kit::Value("x"), "otherKey", "501");
    EXPECT_EQ(CompareData::getCompareListData(), kit::Value::array());
    EXPECT_EQ(CompareData::getCompareListDataWitKey("missing"), kit::Value::array());
    EXPECT_EQ(CompareData::getCompareListDataWitKey("otherKey"), kit::Value("x"));
    CompareData::writeCompareListData(kit::Value::array({compareModel(5, "丙")}));
    EXPECT_EQ(fileContent()["501"]["otherKey"], kit::Value("x")) << "other keys of the entry stay";
}

TEST_F(CompareDataTest, ContainsComparesIdsAsPlainDecimalText) {
    signIn("501");
    kit::Value typed = compareModel(2, "收藏里选的");
    typed["type"] = 2;
    CompareData::writeCompareListData(kit::Value::array({compareModel(12, "数字"), compareModel("34", "文字"),
                                                         compareModel("56abc", "带尾巴"), typed}));
    struct Case {
        const char* carID;
        bool found;
    };
    const Case cases[] = {{"12", true}, {"34", true}, {"56", true}, {"2", true},
                          {"012", false}, {"12 ", false}, {"", false}, {"99", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(CompareData::compareListDataContainsCarID(c.carID), c.found) << "\"" << c.carID << "\"";
    }
    EXPECT_EQ(CompareData::getCompareListData().at(3)["type"], kit::Value(2)) << "extra keys read back unchanged";
    signIn("777");
    EXPECT_FALSE(CompareData::compareListDataContainsCarID("12"));
}

TEST_F(CompareDataTest, ARecordHoldingANullIsStoredWithAnEmptyText) {
    signIn("501");
    CompareData::writeCompareListData(kit::Value::array({compareModel(1, "甲")}));
    kit::Value withNull = compareModel(2, "乙");
    withNull["dealPrice"] = kit::Value();
    kit::Value list = CompareData::getCompareListData();
    list.push(withNull);
    CompareData::writeCompareListData(list);
    const kit::Value stored = CompareData::getCompareListData();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored.at(1)["dealPrice"], kit::Value(""));
}

TEST_F(CompareDataTest, AnUnreadableFileReadsEmptyAndIsReplacedByTheNextWrite) {
    signIn("501");
    ASSERT_TRUE(kit::file::writeAtomically(filePath(), ""));
    EXPECT_EQ(CompareData::getCompareListData(), kit::Value::array());
    EXPECT_FALSE(CompareData::compareListDataContainsCarID("1"));
    CompareData::writeCompareListData(kit::Value::array({compareModel(1, "甲")}));
    EXPECT_EQ(CompareData::getCompareListData().size(), 1u);
}

}  // namespace
}  // namespace client
