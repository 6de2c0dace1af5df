/*
 * Checks that per-user choices survive in one property list, a dictionary from uid to that user's
 * own dictionary of choices. A table ties each stored key to its setter and getter, so the same
 * checks run over the whole set. The tests sign a user in, call setters, then compare the getters'
 * answers with the file read back from disk. The uid of the moment picks the entry, so signing in
 * has to come before the calls it should affect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"
#include "src/session/UserSetting.h"
#include "src/session/Users.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

// Plain function pointers are enough here because the setters and getters are static. The key is
// the exact text expected in the file, so a renamed key fails the tests even if its setter and
// getter still agree.
struct Choice {
    const char* key;
    void (*set)(int);
    int (*get)();
};

const std::vector<Choice> kChoices = {
    {"discussStatu", &UserSetting::discussReplySetWithStatus, &UserSetting::getUserDiscussReplySet},
    {"commentStatu", &UserSetting::commentReplySetWithStatus, &UserSetting::getUserCommentReplySet},
    {"liveStatu", &UserSetting::liveNoticeSetWithStatus, &UserSetting::getUserLiveNoticeSet},
    {"receiveDynamicStatu", &UserSetting::receiveDynamicSetWithStatus, &UserSetting::getUserReceiveDynamicSet},
    {"dynamicStatu", &UserSetting::dynamicPermissionSetWithStatus, &UserSetting::getUserDynamicPermissionSet},
    {"userSettingStatu", &UserSetting::updateUserSettingWithStatus, &UserSetting::getUserUpdateSetting},
};

class UserSettingTest : public kit::testsupport::FoundationTest {
protected:
    // Goes through the sign-in reply, so the settings find the uid in the stored user record as
    // they would after a login.
    static void signIn(const std::string& uid) {
        Users::updateSignInRecord(kit::Value{{"user_info", kit::Value{{"uid", uid}}}});
    }
    static std::string path() { return kit::Sandbox::documentPath("userSetting.plist"); }
    // A missing or unreadable file becomes a null value, so a comparison fails instead of an empty
    // optional being dereferenced.
    static kit::Value file() { return kit::plist::readFile(path()).value_or(kit::Value()); }
};

TEST_F(UserSettingTest, WithoutAFileEveryChoiceIsUnknownAndTheFirstSetterWritesOnlyItsKey) {
    signIn("1001");
    for (const Choice& c : kChoices) {
        SCOPED_TRACE(c.key);
        // Each round starts without the file, which makes the chosen setter the first one to
        // write.
        kit::file::remove(path());
        for (const Choice& other : kChoices) EXPECT_EQ(other.get(), -1) << other.key;

        // Values outside the documented range are kept as they come.
        c.set(7);
        EXPECT_EQ(file(), kit::Value({{"1001", kit::Value{{c.key, 7}}}}));
        // This compares pointers, not text. It works because both references come from the same
        // table, so only the row itself matches.
        for (const Choice& other : kChoices) EXPECT_EQ(other.get(), other.key == c.key ? 7 : -1) << other.key;
    }
}

TEST_F(UserSettingTest, LaterSettersKeepTheKeysWrittenBefore) {
    signIn("1001");
    // The values run 0, 1, 2, 0, 1, 2; the first key is then rewritten from 0 to 1.
    for (std::size_t i = 0; i < kChoices.size(); ++i) kChoices[i].set(int(i % 3));
    kChoices[0].set(1);

    const kit::Value entry = file()["1001"];
    // The rewritten key must replace its old value and leave the other keys in place.
    EXPECT_EQ(entry.size(), kChoices.size());
    for (std::size_t i = 0; i < kChoices.size(); ++i) {
        const int expected = i == 0 ? 1 : int(i % 3);
        EXPECT_EQ(kChoices[i].get(), expected) << kChoices[i].key;
        EXPECT_EQ(entry[kChoices[i].key], kit::Value(expected)) << kChoices[i].key;
    }
}

TEST_F(UserSettingTest, EachUserKeepsTheirOwnChoicesAndSignOutForgetsNothing) {
    signIn("1001");
    UserSetting::discussReplySetWithStatus(0);
    UserSetting::updateUserSettingWithStatus(1);

    signIn("2002");
    EXPECT_EQ(UserSetting::getUserDiscussReplySet(), -1);
    EXPECT_EQ(UserSetting::getUserUpdateSetting(), -1);
    UserSetting::discussReplySetWithStatus(1);

    Users::logout();
    EXPECT_EQ(UserSetting::getUserDiscussReplySet(), -1);
    UserSetting::liveNoticeSetWithStatus(2);  // a visitor's choice lives under ""

    signIn("1001");
    EXPECT_EQ(UserSetting::getUserDiscussReplySet(), 0);
    EXPECT_EQ(UserSetting::getUserUpdateSetting(), 1);
    EXPECT_EQ(file(), kit::Value({
                          {"1001", kit::Value{{"discussStatu", 0}, {"userSettingStatu", 1}}},
                          {"2002", kit::Value{{"discussStatu", 1}}},
                          {"", kit::Value{{"liveStatu", 2}}},
                      }));
}

TEST_F(UserSettingTest, AFileThatIsNoDictionaryReadsUnknownAndIsReplacedByTheNextChoice) {
    signIn("1001");
    ASSERT_TRUE(kit::file::writeAtomically(path(), "not a property list"));
    EXPECT_EQ(UserSetting::getUserCommentReplySet(), -1);

    UserSetting::commentReplySetWithStatus(0);
    EXPECT_EQ(UserSetting::getUserCommentReplySet(), 0);
    EXPECT_EQ(file(), kit::Value({{"1001", kit::Value{{"commentStatu", 0}}}}));
}

}  // namespace
}  // namespace client
