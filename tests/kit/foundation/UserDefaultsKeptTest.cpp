// What is set in the defaults is kept without being asked: written at the
// loop's next turn (one write for the turn's changes), and at the end of the
// environment for what no turn wrote, so a new launch in the same home reads
// every kind of value the app keeps there.

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Environment.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/UserDefaults.h"
#include "tests/support/FoundationFixture.h"

namespace {

using kit::RunLoop;
using kit::Sandbox;
using kit::UserDefaults;
using kit::Value;

// Counts the times the defaults file is put in place (each whole write is a
// rename onto it).  The renames away from the temporary names are watched
// too: the kernel folds an event into an equal one just before it, so
// renames onto one name alone would read as one.
class FileWrites {
public:
    FileWrites(const std::string& folder, std::string name) : name_(std::move(name)) {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0) ::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_FROM | IN_MOVED_TO);
    }
    ~FileWrites() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool watching() const { return fd_ >= 0; }
    int count() {
        alignas(inotify_event) char buf[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
        for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                if ((e->mask & IN_MOVED_TO) && e->len > 0 && name_ == e->name) ++count_;
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
        return count_;
    }

private:
    std::string name_;
    int fd_ = -1;
    int count_ = 0;
};

class UserDefaultsKeptTest : public kit::testsupport::FoundationTest {
protected:
    static std::string fileName() { return kit::Bundle::main().bundleIdentifier + ".plist"; }
    static std::string file() { return Sandbox::preferences() + "/" + fileName(); }
    static Value onDisk() { return kit::plist::readDict(file()); }
    // A run of the app in this test's home, begun now and ended with it.
    std::unique_ptr<kit::Environment> launch() const { return std::make_unique<kit::Environment>(environmentOptions()); }
};

TEST_F(UserDefaultsKeptTest, ATurnsChangesReachTheFileInOneWriteAtTheNextTurn) {
    auto& defaults = UserDefaults::standard();
    FileWrites writes(Sandbox::preferences(), fileName());
    ASSERT_TRUE(writes.watching());

    for (int i = 1; i <= 50; ++i) {
        defaults.set("count", i);
        defaults.set("key" + std::to_string(i), "value");
    }
    defaults.remove("key50");
    // Nothing is written while the changes are made.
    EXPECT_FALSE(onDisk().has("count"));
    EXPECT_EQ(writes.count(), 0);

    RunLoop::main().runOnce(0);
    EXPECT_EQ(writes.count(), 1);
    const Value kept = onDisk();
    EXPECT_EQ(kept["count"].integerValue(), 50);
    EXPECT_EQ(kept["key49"].stringValue(), "value");
    EXPECT_FALSE(kept.has("key50"));

    // A turn without changes, reads and a removal of what is not there write nothing.
    EXPECT_EQ(defaults.integerForKey("count"), 50);
    defaults.remove("never set");
    RunLoop::main().runOnce(0);
    EXPECT_EQ(writes.count(), 1);

    defaults.set("count", 51);
    RunLoop::main().runOnce(0);
    EXPECT_EQ(writes.count(), 2);
    EXPECT_EQ(onDisk()["count"].integerValue(), 51);
}

// Every kind of value the app keeps in its defaults, set in one launch and
// read in the next, whether the loop turned before the launch ended or not.
TEST_F(UserDefaultsKeptTest, ANewLaunchReadsEveryKindOfValueSetInTheLastOne) {
    struct Kind {
        const char* what;
        const char* key;
        Value value;  // null: the key is removed
    };
    const Value cars = Value::array({Value{{"car_id", 2003}, {"car_name", "途锐"}, {"cert", ""}}});
    const std::vector<Kind> kinds = {
        {"a flag kept as YES (a card shown once per version)", "notice_2.1.0", "YES"},
        {"a boolean", "isLogin", true},
        {"a count", "showUpImg", 3},
        {"a figure beyond 32 bits", "uid", Value(std::int64_t(9007199254740993))},
        {"a real number", "volume", 0.75},
        {"a text", "nickname", "车主小王"},
        {"an empty text (a city cleared)", "city", ""},
        {"a date (a list's last refresh)", "lastUpdated", kit::Date{kStartTime - 3600}},
        {"a list of dictionaries (the user's cars)", "userCarInfo", cars},
        {"a list of figures (the sign-in days)", "10086_days", Value::array({5, 10, 15, 20, 25, 30, 50})},
        {"a dictionary (a reply's value kept as it came)", "Vantrel", Value{{"uid", 10001}, {"name", "小秘书"}}},
        {"a key removed (signed out)", "assets", Value()},
        {"a key set to nothing", "QiNiuToken", Value()},
    };
    for (const bool turned : {true, false}) {
        SCOPED_TRACE(turned ? "the loop turned before the launch ended" : "the launch ended at once");
        std::filesystem::remove(file());
        {
            auto earlier = launch();
            // What the removals take away was kept by an earlier launch.
            UserDefaults::standard().set("assets", 120);
            UserDefaults::standard().set("QiNiuToken", "token");
            ASSERT_TRUE(UserDefaults::standard().synchronize());
        }
        {
            auto first = launch();
            for (const Kind& k : kinds) UserDefaults::standard().set(k.key, k.value);
            if (turned) {
                RunLoop::main().runOnce(0);
                // Kept even if the launch never ends well.
                const Value kept = onDisk();
                for (const Kind& k : kinds) EXPECT_EQ(kept[k.key], k.value) << k.what;
            }
        }
        auto second = launch();
        for (const Kind& k : kinds) EXPECT_EQ(UserDefaults::standard().get(k.key), k.value) << k.what;
    }
}

TEST_F(UserDefaultsKeptTest, AReloadIsANewLaunchAndReadsWhatWasSetBeforeIt) {
    auto& defaults = UserDefaults::standard();
    defaults.set("notice_2.1.0", "YES");
    defaults.reload();
    EXPECT_EQ(defaults.stringForKey("notice_2.1.0"), "YES");
    EXPECT_EQ(onDisk()["notice_2.1.0"].stringValue(), "YES");
}

TEST_F(UserDefaultsKeptTest, AnotherHomeLeavesTheFirstWhatWasSetInIt) {
    auto& defaults = UserDefaults::standard();
    defaults.set("uid", 5);
    const std::string first = file();
    Sandbox::setHome(home() + "/other-home");
    EXPECT_TRUE(defaults.get("uid").isNull());
    EXPECT_EQ(kit::plist::readDict(first)["uid"].integerValue(), 5);
}

TEST_F(UserDefaultsKeptTest, AWriteTheLoopDroppedIsPutInAgainByTheNextChange) {
    auto& defaults = UserDefaults::standard();
    defaults.set("first", 1);
    RunLoop::main().reset();
    defaults.set("second", 2);
    RunLoop::main().runOnce(0);
    EXPECT_EQ(onDisk(), (Value{{"first", 1}, {"second", 2}}));
}

}  // namespace
