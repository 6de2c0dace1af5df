/*
 * Checks how a configuration reply becomes commonConfig.plist and how the getters of CommonConfig
 * answer from that file. Tests feed replies through store() and then ask the getters, read the
 * file, or look at the user defaults, where some of the reply's keys are copied. Each reply
 * replaces the file whole and adds the app's version under "Version". When there is no usable
 * configuration the getters give fixed fallbacks, which expectFallbacks() gathers in one place.
 */
#include <gtest/gtest.h>

#include <string>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/UserDefaults.h"
#include "src/session/CommonConfig.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

class CommonConfigTest : public kit::testsupport::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        // The fallback of getAdHtml() is this host, so it has to be set before any getter is
        // asked.
        kit::Settings::set(kit::Value{{"backend", kit::Value{{"web_host", "www.vantrel.test"}}}});
    }
    void TearDown() override {
        // Settings are set through a static call and would outlive the test, so the host is taken
        // out again.
        kit::Settings::set(kit::Value::dict());
        FoundationTest::TearDown();
    }
    std::string configPath() const { return kit::Sandbox::documentPath("commonConfig.plist"); }
    // Needs a file that parses, since the result is dereferenced directly. Tests with a missing or
    // broken file go through the getters or read the bytes.
    kit::Value stored() const { return *kit::plist::readFile(configPath()); }
    // Returns the "first" flag, not whether storing succeeded: true when there was no readable
    // configuration before this reply.
    bool store(kit::Value configs) {
        bool first = false;
        CommonConfig::storeConfigurationReply(
            kit::Value{{"result", kit::Value{{"status", 1}}}, {"configs", std::move(configs)}}, first);
        return first;
    }
    // Used for a missing file, an empty configuration and a broken file alike, so the getters must
    // not tell these apart. The fallbacks are not all "off": without a configuration the app
    // counts as released. A missing ad address is nullopt, while the other texts are empty.
    void expectFallbacks() {
        EXPECT_EQ(CommonConfig::getVersion(), "1.0");
        EXPECT_TRUE(CommonConfig::isReleased());
        EXPECT_FALSE(CommonConfig::showLiveEntrance());
        EXPECT_FALSE(CommonConfig::showPostReadCount());
        EXPECT_FALSE(CommonConfig::is_Car_Illegal_Switch());
        EXPECT_FALSE(CommonConfig::getUpdateVersion());
        EXPECT_EQ(CommonConfig::getAdStartTime(), "");
        EXPECT_EQ(CommonConfig::getAdEndTime(), "");
        EXPECT_EQ(CommonConfig::getAdUrl(), std::nullopt);
        EXPECT_EQ(CommonConfig::getAdHtml(), "www.vantrel.test");
        EXPECT_EQ(CommonConfig::getNewVersion(), "");
        EXPECT_EQ(CommonConfig::getUpdateInfo(), "");
    }
};

TEST_F(CommonConfigTest, BeforeAnyConfigurationEveryQuestionGetsItsFallback) { expectFallbacks(); }

TEST_F(CommonConfigTest, TheFirstReplyIsStoredWithTheAppVersionAndFillsTheUserDefaults) {
    // Differs from the fallback "1.0", so the check of getVersion() below can only pass if the
    // version was stored with the reply.
    kit::Bundle::main().shortVersion = "2.3.0";
    bool first = store({{"loading_ad_page_url", "https://img.vantrel.test/ad.jpg"},
                        {"loading_ad_page_html", "https://www.vantrel.test/ad"},
                        {"loading_ad_page_start", "2026-03-01 00:00:00"},
                        {"live_show_switch", 1},
                        {"update_info", nullptr},
                        {"cversionname", "2.4.0"},
                        {"secretary_uid", "10001"},
                        {"downurl", "https://www.vantrel.test/app"},
                        {"downurl_info", "扫码下载"}});

    EXPECT_TRUE(first);
    EXPECT_EQ(CommonConfig::getVersion(), "2.3.0");
    EXPECT_EQ(CommonConfig::getAdUrl(), "https://img.vantrel.test/ad.jpg");
    EXPECT_EQ(CommonConfig::getAdHtml(), "https://www.vantrel.test/ad");
    EXPECT_EQ(CommonConfig::getAdStartTime(), "2026-03-01 00:00:00");
    EXPECT_TRUE(CommonConfig::showLiveEntrance());
    EXPECT_EQ(stored()["update_info"], kit::Value(""));
    EXPECT_EQ(CommonConfig::getUpdateInfo(), "");
    EXPECT_EQ(CommonConfig::getNewVersion(), "2.4.0");

    // Flushed: a new launch reads them back.
    kit::UserDefaults::standard().reload();
    // These three are kept under other names than in the reply: secretary_uid as "Vantrel",
    // downurl as "qrcode" and downurl_info as "qrcode_info". Readers of the user defaults depend
    // on the names here.
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("Vantrel"), "10001");
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("qrcode"), "https://www.vantrel.test/app");
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("qrcode_info"), "扫码下载");
}

TEST_F(CommonConfigTest, TheFileIsReplacedNotMerged) {
    store({{"live_show_switch", 1}, {"downurl", "https://www.vantrel.test/app"}, {"extra", "yesterday"}});

    bool first = store({{"post_read_count_switch", 1}});

    EXPECT_FALSE(first);
    EXPECT_EQ(stored(), kit::Value({{"post_read_count_switch", 1}, {"Version", "1.0"}}));
    EXPECT_FALSE(CommonConfig::showLiveEntrance());
    EXPECT_TRUE(CommonConfig::showPostReadCount());
    // Replacing covers the user defaults too: the second reply has no downurl, so the address kept
    // from the first one must go.
    EXPECT_FALSE(kit::UserDefaults::standard().get("qrcode").isString());
}

TEST_F(CommonConfigTest, NestedNullsAreCleanedSoTheConfigurationIsStillStored) {
    store({{"car_illegal_switch", 1}, {"menus", kit::Value::array({kit::Value{{"name", nullptr}}})}});
    EXPECT_TRUE(CommonConfig::is_Car_Illegal_Switch());
    // The null sits in a dictionary inside an array, so cleaning only the top level would not
    // reach it.
    EXPECT_EQ(stored()["menus"].at(0)["name"], kit::Value(""));
}

TEST_F(CommonConfigTest, AReplyWithoutConfigsLeavesAnEmptyConfigurationOnTheFirstStart) {
    bool first = false;
    // The call reports failure, yet it still sets the flag and creates the file. That is why the
    // next call no longer counts as first, although no configuration has ever arrived.
    EXPECT_FALSE(CommonConfig::storeConfigurationReply(kit::Value{{"result", kit::Value{{"status", 1}}}}, first));
    EXPECT_TRUE(first);
    EXPECT_TRUE(kit::file::exists(configPath()));
    expectFallbacks();

    EXPECT_FALSE(CommonConfig::storeConfigurationReply(kit::Value{{"configs", "oops"}}, first));
    EXPECT_FALSE(first);
}

TEST_F(CommonConfigTest, ABrokenFileCountsAsNoConfigurationAndIsReplacedWhole) {
    // Cutting 20 characters off the end loses the closing tags. The values are chosen to differ
    // from the fallbacks, so a partial read would show up as version 9.9 or a visible live
    // entrance.
    const std::string valid = *kit::plist::toXml(kit::Value{{"live_show_switch", 1}, {"Version", "9.9"}});
    for (const std::string& broken : {std::string(), valid.substr(0, valid.size() - 20), std::string("{]garbage")}) {
        SCOPED_TRACE(broken);
        ASSERT_TRUE(kit::file::writeAtomically(configPath(), broken));
        expectFallbacks();
        // Changing one key must not repair or replace a broken file, so the bytes stay as they are
        // until a whole reply comes.
        CommonConfig::writeObject(kit::Value(1), "live_show_switch");
        EXPECT_EQ(*kit::file::read(configPath()), broken);

        EXPECT_TRUE(store({{"live_show_switch", 1}}));
        EXPECT_EQ(stored(), kit::Value({{"live_show_switch", 1}, {"Version", "1.0"}}));
    }
}

TEST_F(CommonConfigTest, ReadingRulesOfTheStoredKeys) {
    // The app counts as under review only while ios_release equals its own version: "1.0" matches,
    // "1.1" does not. A switch sent as text goes by its value, so "0" is off although it is not
    // empty. An update is offered only for a versioncode above build 20, whether it comes as
    // number or text: 20 gives no, 21 gives yes.
    struct Case {
        const char* name;
        kit::Value configs;
        bool released, live, update;
    };
    // The test bundle is version "1.0", build 20.
    const Case cases[] = {
        {"under review", kit::Value{{"ios_release", "1.0"}}, false, false, false},
        {"another version under review", kit::Value{{"ios_release", "1.1"}}, true, false, false},
        {"switch text 0", kit::Value{{"live_show_switch", "0"}}, true, false, false},
        {"switch text 1", kit::Value{{"live_show_switch", "1"}}, true, true, false},
        {"same build", kit::Value{{"versioncode", 20}}, true, false, false},
        {"newer build", kit::Value{{"versioncode", 21}}, true, false, true},
        {"newer build as text", kit::Value{{"versioncode", "21"}}, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Since each reply replaces the file, a case sees its own keys only and the order of the
        // cases does not matter.
        store(c.configs);
        EXPECT_EQ(CommonConfig::isReleased(), c.released);
        EXPECT_EQ(CommonConfig::showLiveEntrance(), c.live);
        EXPECT_EQ(CommonConfig::getUpdateVersion(), c.update);
    }
}

TEST_F(CommonConfigTest, WriteObjectChangesOneKeyOfAnExistingFile) {
    // Only edits a configuration that is already there; before the first reply it must not create
    // a file, which would make that reply look like a later one.
    CommonConfig::writeObject(kit::Value("x"), "update_info");
    EXPECT_FALSE(kit::file::exists(configPath()));

    store({{"update_info", "新版本"}});
    CommonConfig::writeObject(kit::Value("更新说明"), "update_info");
    EXPECT_EQ(CommonConfig::getUpdateInfo(), "更新说明");
}

}  // namespace
}  // namespace client
