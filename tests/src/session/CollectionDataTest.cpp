/*
 * Checks the ids a user has collected or asked a price for, which live in one property list: a
 * dictionary by uid, then by kind, each kind an array of id texts. A test signs a user in, calls
 * CollectionData, and looks at the raw file through stored() as well as at the answers of the has
 * and get methods. The signed-in uid selects the entry, so signing in again is how a test changes
 * user while the file stays the same. The later tests cover files that cannot be read and writes
 * that must not happen.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Log.h"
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
    // A file that is missing or does not parse comes back as a null value, so a test can compare
    // the result without checking first.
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
    // User 502 has no entry, and a removal must not create one. A user who has an entry but lacks
    // the kind is treated differently: there the removal adds the kind as an empty list.
    CollectionData::removeCarCollect({"30011"});
    EXPECT_FALSE(stored().has("502")) << "nothing to remove for a user without an entry";
}

TEST_F(CollectionDataTest, RemovingDropsOnlyTheGivenIds) {
    signIn("501");
    for (const char* id : {"1", "2", "3"}) CollectionData::collectSeriesCarID(id);
    CollectionData::collectCarID("2");
    // "9" was never collected and is passed over, so 1, 2, 3 becomes just 2. The car with id "2"
    // shares its text with a series but sits in another list, which a series removal must not
    // touch.
    CollectionData::removeSeriesCarCollect({"1", "3", "9"});
    EXPECT_EQ(stored()["501"]["series"], kit::Value::array({"2"}));
    EXPECT_TRUE(CollectionData::hasCollectCar("2"));
}

TEST_F(CollectionDataTest, NoFileMeansNothingCollected) {
    // Nobody has been signed in here either, so the plain "no" needs neither a file nor a user.
    EXPECT_FALSE(CollectionData::hasCollectSeriesCar("1"));
    EXPECT_FALSE(CollectionData::hasCollectCar("1"));
    EXPECT_FALSE(CollectionData::hasAskCar("1"));
}

TEST_F(CollectionDataTest, ArticlesAndPostsFollowTheStoreRules) {
    signIn("88");
    CollectionData::collectArticleID("15");
    EXPECT_EQ(stored(), kit::Value({{"88", {{"article", kit::Value::array({"15"})}}}})) << "only what was added";
    CollectionData::collectArticleID("15");
    CollectionData::collectArticleID("16");
    CollectionData::collectPostID("6001");
    // An empty id is dropped, which is why the list of posts below holds 6001 alone.
    CollectionData::collectPostID("");
    EXPECT_EQ(CollectionData::getArticleCollect(), kit::Value::array({"15", "16"}));
    EXPECT_EQ(CollectionData::getPostCollect(), kit::Value::array({"6001"}));
    EXPECT_TRUE(CollectionData::hasCollectArticle("15"));
    EXPECT_FALSE(CollectionData::hasCollectArticle("015")) << "ids compare as texts";
    EXPECT_TRUE(CollectionData::hasCollectPost("6001"));

    CollectionData::removePostCollect({"6001", "9"});
    EXPECT_EQ(stored()["88"]["post"], kit::Value::array()) << "an emptied kind stays, empty";
    EXPECT_FALSE(CollectionData::hasCollectPost("6001"));
    CollectionData::removeCarCollect({"1"});
    EXPECT_EQ(stored()["88"]["car"], kit::Value::array()) << "a removal makes the missing kind";

    // A visitor's marks stay under the empty id.
    Users::updateSignInRecord(kit::Value{{"user_info", {{"uid", ""}}}});
    CollectionData::collectPostID("7");
    EXPECT_EQ(stored()[""]["post"], kit::Value::array({"7"}));
    // Signing in does not carry the visitor's marks over to the user's own entry.
    signIn("88");
    EXPECT_FALSE(CollectionData::hasCollectPost("7"));
}

// A file that cannot be read never swallows later favourites: it is kept
// aside, said once in the log, and the next favourite starts a fresh file.
TEST_F(CollectionDataTest, AFileThatCannotBeReadIsKeptAsideAndTheNextFavouriteKept) {
    const std::string path = PlistStore::path(CollectionData::kFile);
    // The last case is well-formed but has a list at its root, so being parseable is not enough:
    // the store needs a dictionary.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut short", "<?xml version=\"1.0\"?><plist><dict><key>88</key>"},
        {"an invalid character reference",
         "<?xml version=\"1.0\"?><plist><dict><key>88</key><dict><key>post</key><array><string>&#0;</string>"
         "</array></dict></dict></plist>"},
        {"a broken binary form", "bplist00 not really"},
        {"a list, not a dictionary", "<?xml version=\"1.0\"?><plist><array><string>1</string></array></plist>"},
    };
    signIn("88");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(kit::file::writeAtomically(path, c.bytes));
        // Cleared in each round, so the single log line counted below belongs to this case.
        kit::log::clearCaptured();
        // Removing and asking leave a damaged file where it is; only adding an id moves it aside.
        CollectionData::removePostCollect({"6001"});
        EXPECT_EQ(kit::file::read(path).value_or(""), c.bytes) << "a removal changes nothing in it";
        EXPECT_FALSE(CollectionData::hasCollectPost("6001"));

        CollectionData::collectPostID("6001");
        // The first add set the damaged file aside and started a new one, so this one finds a
        // readable file. Both ids must survive, with no second log line.
        CollectionData::collectPostID("6002");
        EXPECT_EQ(stored(), kit::Value({{"88", {{"post", kit::Value::array({"6001", "6002"})}}}}));
        EXPECT_TRUE(CollectionData::hasCollectPost("6002"));
        EXPECT_EQ(kit::file::read(path + ".unreadable").value_or(""), c.bytes) << "the old bytes are kept";
        const auto logged = kit::log::captured();
        EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                                [](const std::string& l) { return l.find(".unreadable") != std::string::npos; }),
                  1);
        // If it stayed, the next case's file would be set aside under a numbered name, and the
        // check above would compare against the bytes of this case.
        ASSERT_TRUE(kit::file::remove(path + ".unreadable"));
    }
}

TEST_F(CollectionDataTest, AFileKeptAsideNeverReplacesAnEarlierOne) {
    const std::string path = PlistStore::path(CollectionData::kFile);
    signIn("88");
    // Each round overwrites the good file of the round before with bytes that are no store, so
    // every add has to set another file aside. The first takes the plain suffix and the later ones
    // count up from 2.
    for (const char* bytes : {"first", "second", "third"}) {
        ASSERT_TRUE(kit::file::writeAtomically(path, bytes));
        CollectionData::collectArticleID("15");
    }
    EXPECT_EQ(kit::file::read(path + ".unreadable").value_or(""), "first");
    EXPECT_EQ(kit::file::read(path + ".unreadable-2").value_or(""), "second");
    EXPECT_EQ(kit::file::read(path + ".unreadable-3").value_or(""), "third");
    EXPECT_TRUE(CollectionData::hasCollectArticle("15"));
}

TEST_F(CollectionDataTest, RemovingForAUserWithoutAnEntryWritesNothing) {
    signIn("88");
    CollectionData::collectPostID("1");
    const auto before = kit::file::read(PlistStore::path(CollectionData::kFile));
    signIn("99");
    // User 88 does hold post "1", so an unchanged file also shows that a removal does not reach
    // into another user's entry.
    CollectionData::removePostCollect({"1"});
    EXPECT_EQ(kit::file::read(PlistStore::path(CollectionData::kFile)), before);
}

}  // namespace
}  // namespace client
