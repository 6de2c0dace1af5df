/*
 * Follows the first-run flags, the version guide and the one-time hints through simulated starts
 * of the app. Each start stores a configuration reply and then asks for the guide, which compares
 * the running version with the one in the status file and records it. The hints are kept in that
 * same file, so they depend on a start having created it.
 */
#include <gtest/gtest.h>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/UserDefaults.h"
#include "src/session/CommonConfig.h"
#include "src/session/TimeRecordFile.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

class FirstRunTest : public kit::testsupport::FoundationTest {
protected:
    struct Launch {
        bool configFirstStart;
        bool guide;
    };
    // What one start of the app does with the flags: the configuration reply
    // arrives, then the splash screen goes away and checks the version.
    Launch launch(const std::string& version) {
        // Reloading the defaults and setting the bundle version stand in for a new process, as all
        // starts here run in one.
        kit::UserDefaults::standard().reload();
        kit::Bundle::main().shortVersion = version;
        Launch l{};
        // The reply handler reports the first start through its second argument, and showGuide
        // gives its own answer from the stored version.
        CommonConfig::storeConfigurationReply(kit::Value{{"configs", kit::Value{{"downurl", "https://d.test/app"}}}},
                                              l.configFirstStart);
        l.guide = TimeRecordFile::showGuide();
        return l;
    }
    std::string statusPath() const { return kit::Sandbox::documentPath("firstInStatus.plist"); }
};

TEST_F(FirstRunTest, FlagsAcrossLaunchesAndAnUpdate) {
    Launch first = launch("1.0");
    EXPECT_TRUE(first.configFirstStart);
    EXPECT_TRUE(first.guide);
    // Asking for the guide also stores the running version, which is why the same question gets
    // false right afterwards.
    EXPECT_EQ(*kit::plist::readFile(statusPath()), kit::Value({{"Version", "1.0"}}));
    EXPECT_FALSE(TimeRecordFile::showGuide()) << "asked twice in one run";

    Launch second = launch("1.0");
    EXPECT_FALSE(second.configFirstStart);
    EXPECT_FALSE(second.guide);
    // The downurl of the configuration reply ends up in the user defaults under "qrcode".
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("qrcode"), "https://d.test/app");

    // An update brings back the guide, since 1.1 differs from the stored 1.0, but not the first
    // start of the configuration.
    Launch updated = launch("1.1");
    EXPECT_FALSE(updated.configFirstStart);
    EXPECT_TRUE(updated.guide);
    EXPECT_EQ(CommonConfig::getVersion(), "1.1");

    EXPECT_FALSE(launch("1.1").guide);
}

TEST_F(FirstRunTest, HintsStayShownAcrossLaunches) {
    // This start creates the status file; without it the marks set below would be dropped.
    launch("1.0");
    EXPECT_TRUE(TimeRecordFile::showLongPostNotice());
    EXPECT_TRUE(TimeRecordFile::showHighEditPostNotice());
    EXPECT_TRUE(TimeRecordFile::showRecommentPostWriteNotice());

    TimeRecordFile::highLongPostNotice();
    TimeRecordFile::highEditPostWrite();
    TimeRecordFile::recommentPostWriteNotice();
    launch("1.0");

    EXPECT_FALSE(TimeRecordFile::showLongPostNotice());
    EXPECT_FALSE(TimeRecordFile::showHighEditPostNotice());
    EXPECT_FALSE(TimeRecordFile::showRecommentPostWriteNotice());
    // The marks are added beside the version, and the second start keeps them.
    EXPECT_EQ(*kit::plist::readFile(statusPath()), kit::Value({{"Version", "1.0"},
                                                                {"highEditPostNotice", 1},
                                                                {"longPostNotice", 1},
                                                                {"recommentPostWriteNotice", 1}}));
}

TEST_F(FirstRunTest, HintValuesAreReadByTheirOwnRules) {
    // The two hints read their marks differently. A 2 under highEditPostNotice doesn't count as
    // shown, while longPostNotice is hidden by any stored value, even 0.
    ASSERT_TRUE(kit::plist::writeFile(statusPath(), kit::Value{{"highEditPostNotice", 2}, {"longPostNotice", 0}}));
    EXPECT_TRUE(TimeRecordFile::showHighEditPostNotice());
    EXPECT_FALSE(TimeRecordFile::showLongPostNotice()) << "the key's presence is what counts";
    EXPECT_TRUE(TimeRecordFile::showGuide()) << "no stored version";
}

TEST_F(FirstRunTest, WithoutTheFileHintsAreNotRecorded) {
    // No start has run, so there is no file; marking a hint neither creates one nor hides the
    // hint.
    TimeRecordFile::highEditPostWrite();
    TimeRecordFile::highLongPostNotice();
    EXPECT_FALSE(kit::file::exists(statusPath()));
    EXPECT_TRUE(TimeRecordFile::showHighEditPostNotice());
    EXPECT_TRUE(TimeRecordFile::showLongPostNotice());
}

TEST_F(FirstRunTest, ABrokenStatusFileIsAFirstRun) {
    // The text breaks off inside a key, so no version can be read and the guide is due. That first
    // question records the version, and the second gets false.
    ASSERT_TRUE(kit::file::writeAtomically(statusPath(), "<?xml version=\"1.0\"?><plist><dict><key>Ver"));
    EXPECT_TRUE(TimeRecordFile::showGuide());
    EXPECT_FALSE(TimeRecordFile::showGuide());
}

}  // namespace
}  // namespace client
