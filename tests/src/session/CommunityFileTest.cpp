#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/DateFormat.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Sandbox.h"
#include "src/session/CommunityFile.h"
#include "src/session/PlistStore.h"
#include "src/session/Users.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

class CommunityFileTest : public kit::testsupport::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        signIn("1001");
    }
    static void signIn(const std::string& uid) {
        Users::updateSignInRecord(kit::Value{{"user_info", kit::Value{{"uid", uid}}}});
    }
    static std::string path() { return kit::Sandbox::documentPath("community.plist"); }
    static kit::Value file() { return kit::plist::readFile(path()).value_or(kit::Value()); }
    static void putFile(kit::Value v) { ASSERT_TRUE(kit::plist::writeFile(path(), v)); }
    // What the message centre does when it comes on screen or leaves it.
    static void messageCentreClears() {
        PlistStore::setValue("community.plist", Users::getUID(), kit::Value("0,0,0"));
    }
    static kit::Date midnightOf(double t) { return kit::Date{kit::DateFormat::startOfDay(t)}; }

    static kit::Value serverTree() {
        return kit::Value::array({kit::Value{{"tag", "自驾"}, {"id", 40}, {"tagLeft", 1}, {"tagRight", 2}}});
    }
};

TEST_F(CommunityFileTest, FirstRunCreatesTheStoreWithTheBuiltInTree) {
    EXPECT_TRUE(CommunityFile::getCommunityPlate().isNull());
    CommunityFile::writeCommunityPlate(kit::Value());

    const kit::Value stored = file();
    EXPECT_EQ(stored["time"], kit::Value(midnightOf(kStartTime)));
    EXPECT_EQ(stored["activePlates"], kit::Value::array());
    const kit::Value& plates = stored["plates"];
    ASSERT_EQ(plates.size(), 3u);
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"话题", {"买车", "用车", "自驾游", "美图"}},
        {"车系", {"美系", "日系", "国产", "德系", "法系", "其它"}},
        {"地区", {"华北", "华东", "华中", "西北", "华南", "西南", "东北"}},
    };
    for (std::size_t g = 0; g < expected.size(); ++g) {
        const kit::Value& group = plates.at(g);
        EXPECT_EQ(group["tag"], kit::Value(expected[g].first));
        EXPECT_EQ(group["id"], kit::Value(1));
        ASSERT_EQ(group["tags"].size(), expected[g].second.size());
        for (std::size_t c = 0; c < expected[g].second.size(); ++c) {
            EXPECT_EQ(group["tags"].at(c), kit::Value({{"tag", expected[g].second[c]}, {"id", 1}}));
        }
    }
    EXPECT_EQ(CommunityFile::getCommunityPlate(), CommunityFile::returnNormalData());
}

TEST_F(CommunityFileTest, StoringABoardTreeOnAnExistingStore) {
    struct Row {
        const char* name;
        bool hasPlates;
        kit::Value given;
        kit::Value expected;
    };
    const kit::Value earlier = kit::Value::array({kit::Value{{"tag", "旧"}, {"id", 9}}});
    const std::vector<Row> rows = {
        {"server tree, store without plates: the built-in tree", false, serverTree(),
         CommunityFile::returnNormalData()},
        {"nothing, store without plates: the built-in tree", false, kit::Value(), CommunityFile::returnNormalData()},
        {"server tree, store with plates: the server tree", true, serverTree(), serverTree()},
        {"nothing, store with plates: unchanged", true, kit::Value(), earlier},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        kit::Value initial{{"1001", "1,2,3"}};
        if (row.hasPlates) initial["plates"] = earlier;
        putFile(initial);

        CommunityFile::writeCommunityPlate(row.given);
        EXPECT_EQ(CommunityFile::getCommunityPlate(), row.expected);
        EXPECT_EQ(file()["1001"], kit::Value("1,2,3"));
    }
}

TEST_F(CommunityFileTest, CheeredBoardsLastUntilTheNextDay) {
    CommunityFile::writeCommunityPlate(kit::Value());
    auto& loop = kit::RunLoop::main();
    loop.advance(13 * 3600 + 50 * 60);  // 23:50
    CommunityFile::writeActivePlate(7);
    CommunityFile::writeActivePlate(7);
    EXPECT_EQ(CommunityFile::getActivePlates(), kit::Value::array({7, 7}));

    loop.advance(9 * 60);  // 23:59
    EXPECT_EQ(CommunityFile::getActivePlates(), kit::Value::array({7, 7}));

    loop.advance(62);  // 00:00:01 of the next day
    EXPECT_EQ(CommunityFile::getActivePlates(), kit::Value::array());
    EXPECT_EQ(file()["time"], kit::Value(midnightOf(kStartTime + 86400)));

    CommunityFile::writeActivePlate(12);
    EXPECT_EQ(CommunityFile::getActivePlates(), kit::Value::array({12}));
}

// The day the clocks go forward has 23 hours; a cheer at 23:50 is free again
// ten minutes later, at the next local midnight.
TEST_F(CommunityFileTest, CheersEndAtLocalMidnightAfterAShortDay) {
    struct ZoneGuard {
        ZoneGuard() { setenv("TZ", "Europe/Berlin", 1), tzset(); }
        ~ZoneGuard() { setenv("TZ", "CST-8", 1), tzset(); }
    } zone;
    CommunityFile::writeCommunityPlate(kit::Value());
    auto& loop = kit::RunLoop::main();
    loop.advance(1774821000 - kStartTime);  // 29 March 2026, 23:50 summer time
    CommunityFile::writeActivePlate(7);
    EXPECT_EQ(CommunityFile::getActivePlates(), kit::Value::array({7}));
    loop.advance(20 * 60);
    EXPECT_EQ(CommunityFile::getActivePlates(), kit::Value::array());
}

TEST_F(CommunityFileTest, CountersReadAndIncrementFromWhatIsStored) {
    struct Row {
        const char* name;
        std::optional<kit::Value> stored;
        std::string reads;
        int sum;
        int index;
        std::string after;
    };
    const std::vector<Row> rows = {
        {"no entry", std::nullopt, "0,0,0", 0, 0, "1,0,0"},
        {"two parts", kit::Value("3,1"), "0,0,0", 0, 1, "0,1,0"},
        {"four parts", kit::Value("1,2,3,4"), "0,0,0", 0, 2, "0,0,1"},
        {"trailing comma", kit::Value("1,2,3,"), "0,0,0", 0, 0, "1,0,0"},
        {"empty text", kit::Value(""), "0,0,0", 0, 2, "0,0,1"},
        {"not a text", kit::Value(5), "0,0,0", 0, 1, "0,1,0"},
        {"non-numeric part", kit::Value("2,x,5"), "2,x,5", 7, 1, "2,1,5"},
        {"index above the range", kit::Value("4,5,6"), "4,5,6", 15, 3, "4,5,6"},
        {"negative index", kit::Value("4,5,6"), "4,5,6", 15, -1, "4,5,6"},
        // Counts saturate: the sum at the largest int, each count at the largest 64-bit number.
        {"at the 64-bit limit", kit::Value("9223372036854775806,2147483647,9223372036854775807"),
         "9223372036854775806,2147483647,9223372036854775807", INT_MAX, 0,
         "9223372036854775807,2147483647,9223372036854775807"},
        {"already saturated", kit::Value("0,0,9223372036854775807"), "0,0,9223372036854775807", INT_MAX, 2,
         "0,0,9223372036854775807"},
        {"beyond 64 bits", kit::Value("99999999999999999999,1,1"), "99999999999999999999,1,1", INT_MAX, 0,
         "9223372036854775807,1,1"},
        {"hugely negative", kit::Value("-9223372036854775808,-9223372036854775808,0"),
         "-9223372036854775808,-9223372036854775808,0", INT_MIN, 0, "-9223372036854775807,-9223372036854775808,0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        kit::Value initial{{"2002", "9,9,9"}};
        if (row.stored) initial["1001"] = *row.stored;
        putFile(initial);

        EXPECT_EQ(CommunityFile::getUnreadString(), row.reads);
        EXPECT_EQ(CommunityFile::getUnreadMessage(), row.sum);
        CommunityFile::writeUnreadMessage(row.index);
        EXPECT_EQ(file()["1001"], kit::Value(row.after));
        EXPECT_EQ(file()["2002"], kit::Value("9,9,9"));
    }
}

TEST_F(CommunityFileTest, PushesRaiseTheSignedInUsersCountersUntilTheMessageCentreIsSeen) {
    CommunityFile::writeCommunityPlate(kit::Value());
    CommunityFile::writeUnreadMessage(0);
    CommunityFile::writeUnreadMessage(0);
    CommunityFile::writeUnreadMessage(2);
    EXPECT_EQ(CommunityFile::getUnreadString(), "2,0,1");
    EXPECT_EQ(CommunityFile::getCommunityUnreadMessage(), 2);
    EXPECT_EQ(CommunityFile::getSystemUnreadMessage(), 0);
    EXPECT_EQ(CommunityFile::getNewsUnreadMessage(), 1);
    EXPECT_EQ(CommunityFile::getUnreadMessage(), 3);

    signIn("2002");
    EXPECT_EQ(CommunityFile::getUnreadMessage(), 0);
    CommunityFile::writeUnreadMessage(1);
    EXPECT_EQ(CommunityFile::getSystemUnreadMessage(), 1);

    signIn("1001");
    EXPECT_EQ(CommunityFile::getUnreadString(), "2,0,1");
    messageCentreClears();
    EXPECT_EQ(CommunityFile::getUnreadMessage(), 0);
    EXPECT_EQ(file()["2002"], kit::Value("0,1,0"));
    EXPECT_EQ(file()["plates"], CommunityFile::returnNormalData());
}

TEST_F(CommunityFileTest, AStoreThatIsMissingOrUnreadableReadsEmptyAndKeepsTheNextChange) {
    struct Row {
        const char* name;
        std::optional<std::string> bytes;
    };
    const std::vector<Row> rows = {{"missing", std::nullopt}, {"unreadable", std::string("<plist><dict><key>")}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        kit::file::remove(path());
        if (row.bytes) {
            ASSERT_TRUE(kit::file::writeAtomically(path(), *row.bytes));
        }

        EXPECT_TRUE(CommunityFile::getCommunityPlate().isNull());
        EXPECT_TRUE(CommunityFile::getActivePlates().isNull());
        EXPECT_EQ(CommunityFile::getUnreadString(), "0,0,0");
        EXPECT_EQ(CommunityFile::getUncatchedAchievementNumber(), 0);

        // A push that comes before the store was first made is still counted.
        CommunityFile::writeUnreadMessage(0);
        CommunityFile::addAchievement();
        EXPECT_EQ(CommunityFile::getUnreadString(), "1,0,0");
        EXPECT_EQ(CommunityFile::getUncatchedAchievementNumber(), 1);
        EXPECT_EQ(CommunityFile::getCommunityPlate(), CommunityFile::returnNormalData());
        EXPECT_EQ(CommunityFile::getActivePlates(), kit::Value::array());
    }
}

TEST_F(CommunityFileTest, CountsNearTheLimitSaturate) {
    putFile(kit::Value{{"1001", "9223372036854775807,3000000000,-3000000000"},
                       {"achievement", kit::Value{{"1001", std::numeric_limits<std::int64_t>::max()}}}});
    EXPECT_EQ(CommunityFile::getCommunityUnreadMessage(), INT_MAX);
    EXPECT_EQ(CommunityFile::getSystemUnreadMessage(), INT_MAX);
    EXPECT_EQ(CommunityFile::getNewsUnreadMessage(), INT_MIN);
    EXPECT_EQ(CommunityFile::getUncatchedAchievementNumber(), INT_MAX);

    CommunityFile::addAchievement();
    EXPECT_EQ(file()["achievement"]["1001"], kit::Value(std::numeric_limits<std::int64_t>::max()));
    CommunityFile::catchAchievement();
    EXPECT_EQ(file()["achievement"]["1001"], kit::Value(std::numeric_limits<std::int64_t>::max() - 1));
}

TEST_F(CommunityFileTest, UnclaimedAchievementsPerUser) {
    CommunityFile::writeCommunityPlate(kit::Value());
    CommunityFile::catchAchievement();
    EXPECT_EQ(file()["achievement"], kit::Value({{"1001", 0}}));

    CommunityFile::addAchievement();
    CommunityFile::addAchievement();
    signIn("2002");
    EXPECT_EQ(CommunityFile::getUncatchedAchievementNumber(), 0);
    CommunityFile::addAchievement();
    // The other user's unclaimed awards stay where they were.
    EXPECT_EQ(file()["achievement"], kit::Value({{"1001", 2}, {"2002", 1}}));

    CommunityFile::catchAchievement();
    CommunityFile::catchAchievement();
    EXPECT_EQ(CommunityFile::getUncatchedAchievementNumber(), 0);
    signIn("1001");
    CommunityFile::catchAchievement();
    EXPECT_EQ(CommunityFile::getUncatchedAchievementNumber(), 1);
}

TEST_F(CommunityFileTest, CachedListsAreCleanedOfNullsAndReplacedWhole) {
    const kit::Value entry{{"id", 7},
                           {"topic", kit::Value()},
                           {"postImages", kit::Value::array({kit::Value{{"image", kit::Value()}, {"imageMid", "m.jpg"}},
                                                             kit::Value("not a picture")})},
                           {"postTagRecommend", kit::Value{{"tag", "用车养车"}, {"tagColor", kit::Value()}}}};
    const kit::Value cleaned{{"id", 7},
                             {"topic", ""},
                             {"postImages", kit::Value::array({kit::Value{{"image", ""}, {"imageMid", "m.jpg"}},
                                                               kit::Value("not a picture")})},
                             {"postTagRecommend", kit::Value{{"tag", "用车养车"}, {"tagColor", ""}}}};
    // Pictures as text, and entries without the nested keys, are kept as
    // they are: no key is added.
    const kit::Value plain{{"id", 8}, {"postImages", "a.jpg"}};
    const kit::Value list = kit::Value::array({entry, kit::Value("junk"), kit::Value(3), plain});

    CommunityFile::storeData(list, CommunityFile::kAllKey);
    EXPECT_TRUE(CommunityFile::getHotDataWithKey(CommunityFile::kAllKey).isNull()) << "no store yet";

    CommunityFile::writeCommunityPlate(kit::Value());
    for (const char* key : {CommunityFile::kRecommendKey, CommunityFile::kHotKey, CommunityFile::kAllKey,
                            CommunityFile::kFocusKey, CommunityFile::kHotPlatesKey, CommunityFile::kHotTopicKey}) {
        SCOPED_TRACE(key);
        CommunityFile::storeData(list, key);
        EXPECT_EQ(file()[key], kit::Value::array({cleaned, plain}));
        EXPECT_EQ(CommunityFile::getHotDataWithKey(key), kit::Value::array({cleaned, plain}));
    }

    struct Row {
        const char* name;
        kit::Value list;
        std::string key;
        kit::Value after;
    };
    const std::vector<Row> rows = {
        {"an empty page replaces the list", kit::Value::array(), "all", kit::Value::array()},
        {"no list", kit::Value(), "focus", kit::Value::array({cleaned, plain})},
        {"a dictionary is no list", kit::Value{{"id", 1}}, "focus", kit::Value::array({cleaned, plain})},
        {"no key", kit::Value::array({plain}), "", kit::Value()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const kit::Value before = file();
        CommunityFile::storeData(row.list, row.key);
        if (row.key.empty()) {
            EXPECT_EQ(file(), before);
        } else {
            EXPECT_EQ(file()[row.key], row.after);
        }
    }
    EXPECT_EQ(file()["plates"], CommunityFile::returnNormalData()) << "the rest of the store stays";
}

TEST_F(CommunityFileTest, ACachedListReadsOnlyItsDictionaries) {
    EXPECT_TRUE(CommunityFile::getHotDataWithKey("hot").isNull());
    putFile(kit::Value{{"hot", kit::Value::array({kit::Value("x"), kit::Value{{"id", 1}}, kit::Value::array()})},
                       {"recommend", "not a list"},
                       {"hotTopic", kit::Value::array()}});
    EXPECT_EQ(CommunityFile::getHotDataWithKey("hot"), kit::Value::array({kit::Value{{"id", 1}}}));
    EXPECT_TRUE(CommunityFile::getHotDataWithKey("recommend").isNull());
    EXPECT_TRUE(CommunityFile::getHotDataWithKey("focus").isNull());
    EXPECT_EQ(CommunityFile::getHotDataWithKey("hotTopic"), kit::Value::array());
}

}  // namespace
}  // namespace client
