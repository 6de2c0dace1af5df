/*
 * Checks the signed-in user's record, a property list in the documents folder that the getters
 * read and the setters change one key at a time. Tests either write the record directly or let a
 * sign-in reply create it, then compare the getters with the expected values and the file with the
 * expected record. Sign-in replaces a missing or unreadable record, while setters leave such a
 * file alone. The fixture installs the session's transport host, since the login check depends on
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/UserDefaults.h"
#include "src/net/CommonUtils.h"
#include "src/session/SessionTransportHost.h"
#include "src/session/Users.h"
#include "tests/kit/foundation/PlistTestBytes.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

class UsersTest : public kit::testsupport::FoundationTest {
protected:
    // The login check asks the transport, which learns of the user through the session.
    void SetUp() override {
        FoundationTest::SetUp();
        SessionTransportHost::install();
    }
    void TearDown() override {
        // The host is process-wide state, so it is taken out again before the foundation state
        // goes.
        TransportHost::install(nullptr);
        FoundationTest::TearDown();
    }

    std::string mePath() const { return kit::Sandbox::documentPath("me.plist"); }
    // Dereferences the result unchecked, so it is only for places where a readable record must
    // exist.
    kit::Value stored() const { return *kit::plist::readFile(mePath()); }
    // A failed assertion here ends only this helper; the calling test is marked failed but goes
    // on.
    void storeRecord(const kit::Value& record) { ASSERT_TRUE(kit::plist::writeFile(mePath(), record)); }
    static kit::Value reply(kit::Value userInfo) { return kit::Value{{"user_info", std::move(userInfo)}}; }
};

// The box is 0.0999 degrees on each side, which is 999 steps of 0.0001. The slack of 1e-6 is a
// hundredth of a step and only absorbs rounding.
void expectInHomeBox(const Users::Coordinate& c) {
    EXPECT_GE(c.latitude, 23.097687 - 1e-6);
    EXPECT_LE(c.latitude, 23.197587 + 1e-6);
    EXPECT_GE(c.longitude, 113.349383 - 1e-6);
    EXPECT_LE(c.longitude, 113.449283 + 1e-6);
}

TEST_F(UsersTest, AVisitorWithoutARecordGetsEveryFallback) {
    EXPECT_EQ(Users::getUID(), "");
    // True means that nobody is signed in; after a sign-in the same call gives false.
    EXPECT_TRUE(CommonUtils::checkLogin());
    EXPECT_EQ(Users::sex(), "女");
    EXPECT_EQ(Users::age(), 0);
    EXPECT_FALSE(Users::isPlateManager());
    EXPECT_FALSE(Users::isExpert());
    EXPECT_EQ(Users::fansCount(), "");
    EXPECT_EQ(Users::cartype(), "");
    expectInHomeBox(Users::coordinate());

    // Setters change an existing record and never start one, so a visitor's calls must not leave a
    // file behind.
    Users::setNickName(std::string("小王"));
    Users::setAge(30);
    EXPECT_FALSE(kit::file::exists(mePath()));
}

TEST_F(UsersTest, FirstSignInStoresTheUserWithAnEmptyChannel) {
    // The channel in the reply is ignored, and the null birthday is there because a property list
    // cannot hold a null: it is stored as empty text.
    Users::updateSignInRecord(reply({{"uid", "100234"},
                                     {"nickname", "老司机"},
                                     {"channelid", "from-server"},
                                     {"birthday", nullptr}}));

    kit::Value record = stored();
    EXPECT_EQ(record["uid"], kit::Value("100234"));
    EXPECT_EQ(record["channelid"], kit::Value(""));
    EXPECT_EQ(record["birthday"], kit::Value(""));
    EXPECT_EQ(Users::nickname(), "老司机");
    EXPECT_FALSE(CommonUtils::checkLogin());
}

TEST_F(UsersTest, SignInReplacesTheWholeRecordButCarriesTheChannelOver) {
    // The old icon is missing from the reply, so it shows whether sign-in replaces the record or
    // merges into it. Only the channel may survive from the old user.
    storeRecord({{"uid", "1"}, {"nickname", "旧用户"}, {"icon", "old.jpg"}, {"channelid", "ch-77"}});

    Users::updateSignInRecord(reply({{"uid", "2"}, {"nickname", "新用户"}, {"channelid", "ignored"}}));

    EXPECT_EQ(stored(), kit::Value({{"uid", "2"}, {"nickname", "新用户"}, {"channelid", "ch-77"}}));
}

TEST_F(UsersTest, ARecordWithNestedNullsIsStoredCleanedInsteadOfDropped) {
    storeRecord({{"uid", "1"}, {"channelid", ""}});

    // The nulls sit inside a dictionary and inside a dictionary within an array, so the cleaning
    // has to go down through both kinds of container.
    Users::updateSignInRecord(reply({{"uid", "9"},
                                     {"user_extra_info", kit::Value{{"fansCount", 12}, {"level", nullptr}}},
                                     {"post_tag_roles", kit::Value::array({kit::Value{{"postTagId", 5}, {"role", nullptr}}})}}));

    EXPECT_EQ(Users::getUID(), "9");
    // The count was stored as a number and is handed out as text.
    EXPECT_EQ(Users::fansCount(), "12");
    EXPECT_EQ(stored()["user_extra_info"]["level"], kit::Value(""));
    // The role lookup matches on the tag id and returns that id, so the null role beside it does
    // not matter.
    EXPECT_EQ(Users::getCommunityIdentityAtPlateID(5), 5);
}

TEST_F(UsersTest, AReplyWithoutAUserLeavesTheStoredRecord) {
    storeRecord({{"uid", "1"}, {"channelid", "c"}});
    // Without user_info there is nothing to store, and a failed reply must not sign the user out.
    Users::updateSignInRecord(kit::Value{{"result", kit::Value{{"status", 1}}}});
    EXPECT_EQ(Users::getUID(), "1");
}

TEST_F(UsersTest, ABrokenRecordReadsAsAVisitorAndTheNextSignInReplacesIt) {
    const std::string valid = *kit::plist::toXml(kit::Value{{"uid", "1"}, {"channelid", "c"}});
    // Four ways to be broken: no bytes, half a document, text that is no property list, and a
    // well-formed list whose top level is an array instead of a dictionary.
    for (const std::string& broken : {std::string(), valid.substr(0, valid.size() / 2), std::string("not a plist"),
                                      *kit::plist::toXml(kit::Value::array({1, 2}))}) {
        SCOPED_TRACE(broken);
        ASSERT_TRUE(kit::file::writeAtomically(mePath(), broken));
        EXPECT_EQ(Users::getUID(), "");
        Users::setNickName(std::string("x"));
        // The setter must not turn an unreadable file into a fresh record, so the bytes stay
        // exactly as they were.
        EXPECT_EQ(*kit::file::read(mePath()), broken);

        Users::updateSignInRecord(reply({{"uid", "3"}}));
        // Nothing could be read from the broken file, so there is no channel to carry over.
        EXPECT_EQ(stored(), kit::Value({{"uid", "3"}, {"channelid", ""}}));
    }
}

// Files no client wrote: each reads as a visitor's, and the client goes on.
TEST_F(UsersTest, AHostileRecordReadsAsAVisitor) {
    // These two records are built as binary lists because XML text cannot carry U+0000. UTF-16
    // strings hold it, once in a value and once in a key.
    kit::testsupport::BinaryPlistBuilder zeroUid;
    const auto key = zeroUid.ascii("uid"), uid = zeroUid.utf16({'1', 0x0000});
    kit::testsupport::BinaryPlistBuilder zeroKey;
    const auto key2 = zeroKey.utf16({'u', 0x0000}), uid2 = zeroKey.ascii("1");
    std::string deep = "<plist>";
    // Opens a thousand dictionaries and closes none, to test the reader's handling of depth.
    for (int i = 0; i < 1000; ++i) deep += "<dict><key>uid</key>";
    std::string deepXml = *kit::plist::toXml(kit::Value{{"uid", "9"}});
    struct Row {
        const char* name;
        std::string bytes;
    };
    // Cutting 12 characters takes more than the closing plist tag. The garbage row gives its
    // length of 9 because its first byte is zero, which would otherwise end the string at once.
    const Row rows[] = {
        {"binary, U+0000 in the uid", zeroUid.build(zeroUid.dict({key}, {uid}))},
        {"binary, U+0000 in a key", zeroKey.build(zeroKey.dict({key2}, {uid2}))},
        {"nested a thousand deep", deep},
        {"cut short", deepXml.substr(0, deepXml.size() - 12)},
        {"garbage", std::string("\x00\xff<plist\x01", 9)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(kit::file::writeAtomically(mePath(), row.bytes));
        EXPECT_EQ(Users::getUID(), "");
        EXPECT_EQ(Users::nickname(), "");
        expectInHomeBox(Users::coordinate());
        Users::setNickName(std::string("x"));
        // Reading and the attempted change both leave the file byte for byte as it was.
        EXPECT_EQ(*kit::file::read(mePath()), row.bytes);
    }
}

// What every request's default header asks for comes from memory while the
// file is unchanged, and from the file again once it changes.
TEST_F(UsersTest, TheRecordIsServedFromMemoryUntilTheFileChanges) {
    storeRecord({{"uid", "100"}, {"latitude", 30.5}, {"longitude", 114.25}});
    // Held across the getters below: if one of them made the file be parsed anew, the comparison
    // after the loop would meet another object.
    const auto cached = kit::plist::readShared(mePath());
    ASSERT_TRUE(cached);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Users::getUID(), "100");
        EXPECT_EQ(Users::coordinate().latitude, 30.5);
    }
    EXPECT_EQ(kit::plist::readShared(mePath()), cached);

    Users::setNickName(std::string("新"));
    EXPECT_EQ(Users::nickname(), "新");
    // Written past the Users setters, so the change can only be noticed from the file itself. The
    // new record has no nickname, so the old one must vanish too.
    ASSERT_TRUE(kit::file::writeAtomically(mePath(), *kit::plist::toXml(kit::Value{{"uid", "200"}})));
    EXPECT_EQ(Users::getUID(), "200");
    EXPECT_EQ(Users::nickname(), "");
}

TEST_F(UsersTest, GettersReadTheStoredRecord) {
    // Numbers and texts are mixed on purpose, as in sex "1" beside e_verify_status 1: the getters
    // have to accept either form.
    storeRecord({{"uid", "100"},
                 {"phone", "13912345678"},
                 {"icon", "a.jpg"},
                 {"comment", "签名"},
                 {"sex", "1"},
                 {"age", 31},
                 {"e_verify_status", 1},
                 {"f_verify_status", "0"},
                 {"isonline", 1},
                 {"user_extra_info", kit::Value{{"fansCount", 12}, {"followCount", "56"}}},
                 {"ref_car_types", kit::Value::array({kit::Value{{"name", "某款 SUV"}}, kit::Value{{"name", "轿车"}}})},
                 {"post_tag_roles", kit::Value::array({kit::Value{{"postTagId", "12"}}})}});

    EXPECT_EQ(Users::phoneNumber(), "13912345678");
    EXPECT_EQ(Users::headString(), "a.jpg");
    EXPECT_EQ(Users::signature(), "签名");
    EXPECT_EQ(Users::sex(), "男");
    EXPECT_EQ(Users::age(), 31);
    EXPECT_TRUE(Users::isExpert());
    EXPECT_FALSE(Users::isCarFriend());
    EXPECT_TRUE(Users::isOnline());
    EXPECT_EQ(Users::fansCount(), "12");
    EXPECT_EQ(Users::followCount(), "56");
    // With several cars on record, the name of the first one counts.
    EXPECT_EQ(Users::cartype(), "某款 SUV");
    EXPECT_TRUE(Users::isPlateManager());
    // The stored id is the text "12" and still matches the number 12. Ids without a role, 13 and 0
    // here, give 0.
    EXPECT_EQ(Users::getCommunityIdentityAtPlateID(12), 12);
    EXPECT_EQ(Users::getCommunityIdentityAtPlateID(13), 0);
    EXPECT_EQ(Users::getCommunityIdentityAtPlateID(0), 0);
}

TEST_F(UsersTest, EdgeRecords) {
    // An empty list has no first car to read, and a text where a list belongs must count as no
    // roles.
    storeRecord({{"uid", "1"}, {"ref_car_types", kit::Value::array()}, {"post_tag_roles", "none"}});
    EXPECT_EQ(Users::cartype(), "");
    EXPECT_FALSE(Users::isPlateManager());
    EXPECT_EQ(Users::fansCount(), "");
    EXPECT_EQ(Users::getCommunityIdentityAtPlateID(4), 0);
}

TEST_F(UsersTest, SettersChangeOneKeyAndLeaveTheRest) {
    storeRecord({{"uid", "1"}, {"nickname", "旧"}});

    // An absent name means no change; it does not clear the stored one.
    Users::setNickName(std::nullopt);
    EXPECT_EQ(stored(), kit::Value({{"uid", "1"}, {"nickname", "旧"}}));

    Users::setNickName(std::string("新"));
    Users::setAge(28);
    Users::setOnline(false);
    Users::setPhoneNumber(std::string("15012345678"));
    Users::setHeadString(std::string("b.jpg"));
    Users::setSignature(std::string("你好"));
    // A null inside a dictionary is stored as empty text, whereas a null as the whole value, or an
    // empty key, makes the call do nothing.
    Users::writeObject(kit::Value{{"fansCount", 3}, {"x", nullptr}}, "user_extra_info");
    Users::writeObject(kit::Value(), "ignored");
    Users::writeObject(kit::Value(1), "");

    EXPECT_EQ(stored(), kit::Value({{"uid", "1"},
                                    {"nickname", "新"},
                                    {"age", 28},
                                    {"isonline", 0},
                                    {"phone", "15012345678"},
                                    {"icon", "b.jpg"},
                                    {"comment", "你好"},
                                    {"user_extra_info", kit::Value{{"fansCount", 3}, {"x", ""}}}}));
}

TEST_F(UsersTest, LogoutDeletesTheRecordAndLaterWritesAreIgnored) {
    storeRecord({{"uid", "1"}});
    Users::logout();
    EXPECT_EQ(Users::getUID(), "");
    // Even writing a uid must not bring a record back after logout; only a sign-in creates one.
    Users::writeObject(kit::Value("2"), "uid");
    EXPECT_FALSE(kit::file::exists(mePath()));
    Users::logout();  // nothing to delete: no harm
}

TEST_F(UsersTest, PositionFallsBackToARandomPointNearHome) {
    struct Case {
        const char* name;
        kit::Value record;
        bool random;
    };
    // The stored position is dropped only when both coordinates lie within a degree of zero. So
    // 0.5 and 0.5 give a random point, while 0.5 and 113.2 are kept.
    const Case cases[] = {
        {"no position", kit::Value{{"uid", "1"}}, true},
        {"both within a degree of zero", kit::Value{{"latitude", 0.5}, {"longitude", 0.5}}, true},
        {"zero", kit::Value{{"latitude", 0}, {"longitude", 0}}, true},
        {"one far coordinate", kit::Value{{"latitude", 0.5}, {"longitude", 113.2}}, false},
        {"texts", kit::Value{{"latitude", "23.5"}, {"longitude", "113.1"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeRecord(c.record);
        Users::Coordinate pos = Users::coordinate();
        if (c.random) {
            expectInHomeBox(pos);
        } else {
            // Converting the expected value the same way lets the row with texts share this check:
            // "23.5" must come out as 23.5.
            EXPECT_DOUBLE_EQ(pos.latitude, c.record["latitude"].doubleValue());
            EXPECT_DOUBLE_EQ(pos.longitude, c.record["longitude"].doubleValue());
        }
    }
}

TEST_F(UsersTest, RandomPointsMoveInStepsOfATenThousandthOfADegree) {
    Users::Coordinate a = Users::getRandCoordinate();
    Users::Coordinate b = Users::getRandCoordinate();
    expectInHomeBox(a);
    EXPECT_FALSE(a.latitude == b.latitude && a.longitude == b.longitude);
    // 23.102687 less 0.005 is the lower edge of the box, 23.097687. A latitude of 23.110187 lies
    // 0.0125 above it and gives 125 steps; a point off the grid would give a fraction.
    double steps = (a.latitude - 23.102687 + 0.005) * 10000;
    EXPECT_NEAR(steps, std::round(steps), 1e-3);
}

TEST_F(UsersTest, PushClientIdComesFromTheUserDefaults) {
    EXPECT_EQ(Users::cliendID(), "");
    // This is the channelid of the user defaults, separate from the key of the same name in the
    // user record.
    kit::UserDefaults::standard().set("channelid", "push-42");
    EXPECT_EQ(Users::cliendID(), "push-42");
}

}  // namespace
}  // namespace client
