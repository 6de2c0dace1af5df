/*
 * Checks that the shared defaults store and the property list it saves to agree. Tests set values
 * through the one store, write them with synchronize() and then reload(), so that later reads are
 * answered from the file. Several also parse the file themselves, since a right answer from the
 * store does not prove what was written. Values from registerDefaults() form a second layer under
 * the saved ones. The store follows the sandbox's home folder, so changing the home changes which
 * file it answers from.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/UserDefaults.h"
#include "tests/support/FoundationFixture.h"

using kit::Sandbox;
using kit::UserDefaults;
using kit::Value;

class UserDefaultsTest : public kit::testsupport::FoundationTest {
protected:
    UserDefaults& defaults = UserDefaults::standard();
    // Built anew at each call, so it follows the sandbox's current home instead of remembering a
    // path.
    std::string file() const { return Sandbox::preferences() + "/com.vantrel.client.plist"; }
};

TEST_F(UserDefaultsTest, SandboxHasTheStandardFolders) {
    for (const auto& dir : {Sandbox::documents(), Sandbox::library(), Sandbox::caches(), Sandbox::preferences(),
                            Sandbox::tmp()}) {
        EXPECT_TRUE(std::filesystem::is_directory(dir)) << dir;
        // rfind with position 0 can match only at the very start, so a result of 0 means the
        // folder's path begins with the home path; a match further in would give npos.
        EXPECT_EQ(dir.rfind(home(), 0), 0u) << dir;
    }
    EXPECT_EQ(Sandbox::documentPath("a.plist"), home() + "/Documents/a.plist");
}

TEST_F(UserDefaultsTest, SynchronizedValuesSurviveAReload) {
    defaults.set("uid", 42);
    defaults.set("nickname", "车主小王");
    defaults.set("isLogin", true);
    defaults.set("history", Value::array({"宝马", "奥迪"}));
    ASSERT_TRUE(defaults.synchronize());

    // Set after the last synchronize(), and no other follows before the reload, so this value
    // survives only if reload() does not throw away changes still unsaved.
    defaults.set("later", "kept without being asked");
    defaults.reload();

    EXPECT_EQ(defaults.integerForKey("uid"), 42);
    EXPECT_EQ(defaults.stringForKey("nickname"), "车主小王");
    EXPECT_TRUE(defaults.boolForKey("isLogin"));
    EXPECT_EQ(defaults.get("history"), Value::array({"宝马", "奥迪"}));
    EXPECT_EQ(defaults.stringForKey("later"), "kept without being asked");
    // What was written is a real property list at the expected place.
    EXPECT_EQ(kit::plist::readDict(file())["uid"].integerValue(), 42);
}

TEST_F(UserDefaultsTest, NullOrRemoveDeletesAKey) {
    defaults.set("a", 1);
    defaults.set("b", 2);
    // Setting a null value must have the same effect as remove(): the key goes away.
    defaults.set("a", Value());
    defaults.remove("b");
    ASSERT_TRUE(defaults.synchronize());
    defaults.reload();
    // The file is asked with has(), because a key stored with an empty value could look the same
    // as a missing one through get().
    EXPECT_FALSE(kit::plist::readDict(file()).has("a"));
    EXPECT_TRUE(defaults.get("a").isNull());
    EXPECT_TRUE(defaults.get("b").isNull());
}

TEST_F(UserDefaultsTest, NullsInsideAStoredValueDoNotMakeTheStoreUnwritable) {
    defaults.set("keep", "yes");
    // A property list cannot hold a null. Inside a dictionary the entry is dropped, so "avatar"
    // disappears; inside an array it becomes an empty string, so the list keeps its two elements
    // and their positions.
    defaults.set("reply", Value{{"name", "x"}, {"avatar", Value()}, {"tags", Value::array({"a", Value()})}});
    ASSERT_TRUE(defaults.synchronize());
    defaults.reload();
    EXPECT_EQ(defaults.stringForKey("keep"), "yes");
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(defaults.get("reply"), (Value{{"name", "x"}, {"tags", Value::array({"a", ""})}}));
}

TEST_F(UserDefaultsTest, DamagedFileReadsAsEmptyAndANewHomeIsANewStore) {
    ASSERT_TRUE(kit::file::writeAtomically(file(), "not a property list"));
    defaults.reload();
    EXPECT_TRUE(defaults.get("uid").isNull());
    // The damaged file must not block later writes: the new value replaces it.
    defaults.set("uid", 5);
    ASSERT_TRUE(defaults.synchronize());

    std::string other = home() + "/other-home";
    Sandbox::setHome(other);
    // The 5 was saved under the first home, so the store must not answer it from memory here.
    // Going back to that home finds it again.
    EXPECT_TRUE(defaults.get("uid").isNull());
    Sandbox::setHome(home());
    EXPECT_EQ(defaults.integerForKey("uid"), 5);
}

TEST_F(UserDefaultsTest, RegisteredValuesAnswerOnlyWhereTheUsersOwnAreMissingAndAreNeverWritten) {
    defaults.registerDefaults(Value{{"UserAgent", "Agent/1"}, {"volume", 5}});
    defaults.set("volume", 9);
    EXPECT_EQ(defaults.stringForKey("UserAgent"), "Agent/1");
    EXPECT_EQ(defaults.integerForKey("volume"), 9);
    // Removing the user's 9 uncovers the registered 5; it does not leave the key null.
    defaults.remove("volume");
    EXPECT_EQ(defaults.integerForKey("volume"), 5);

    ASSERT_TRUE(defaults.synchronize());
    EXPECT_TRUE(kit::plist::readDict(file())["UserAgent"].isNull());
    // Registering a key again replaces its earlier registered value.
    defaults.registerDefaults(Value{{"UserAgent", "Agent/2"}});
    EXPECT_EQ(defaults.stringForKey("UserAgent"), "Agent/2");
}
