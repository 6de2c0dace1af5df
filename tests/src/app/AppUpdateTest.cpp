/*
 * Checks when launching the app offers an update and where the two buttons of that alert lead. A
 * store base URL and app id go into the settings before each test launches, the stored config or
 * the scripted config reply supplies the versioncode, and updateAlert() tells the update alert
 * from other alerts. The config has to be stored before the launch that reads it.
 */
#include <gtest/gtest.h>

#include "kit/foundation/Settings.h"
#include "src/app/AppUpdate.h"
#include "tests/src/app/AppTest.h"

namespace client {
namespace {

using testsupport::AppTest;

class AppUpdateTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        kit::Value settings = kit::Settings::all();
        settings["app_store"] = kit::Value{{"base_url", "https://apps.vantrel.test"}, {"app_id", "1188000123"}};
        kit::Settings::set(std::move(settings));
    }
    std::shared_ptr<kit::AlertBase> updateAlert() const {
        // Null covers both no alert and an alert with another title.
        auto alert = driver->alert();
        return alert && alert->title() == AppUpdate::kTitle ? alert : nullptr;
    }
};

TEST_F(AppUpdateTest, NoAlertWhileTheStoredVersionCodeIsNotNewer) {
    // 20 stays silent while 21 asks in the next test. The null entry stores an empty dictionary,
    // so a missing versioncode stays silent too.
    for (const kit::Value& code : {kit::Value(20), kit::Value()}) {
        storeConfig(code.isNull() ? kit::Value::dict() : kit::Value{{"versioncode", code}});
        relaunch();
        EXPECT_EQ(updateAlert(), nullptr);
        ASSERT_TRUE(waitForReplies());
    }
}

TEST_F(AppUpdateTest, ANewerVersionAsksOnEveryLaunchAndOpensTheStorePage) {
    storeConfig(kit::Value{{"versioncode", 21}});
    backend().script(backend::Operation(0, 9), kit::Value{{"result", kit::Value{{"status", 1}}},
                                                          {"configs", kit::Value{{"versioncode", 21}}}},
                     backend::Times::Always);
    launch();
    auto alert = updateAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), AppUpdate::displayName() + "【】包含以下更新:\n\n");
    EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{"稍后提醒我", "现在更新"}));
    ASSERT_TRUE(driver->answerAlert("稍后提醒我"));
    EXPECT_TRUE(kit::Application::shared().openedURLs().empty());
    ASSERT_TRUE(waitForReplies());

    relaunch();
    ASSERT_NE(updateAlert(), nullptr);
    ASSERT_TRUE(driver->answerAlert("现在更新"));
    // base_url, then "/app/id", then app_id, both as SetUp() stored them.
    EXPECT_EQ(kit::Application::shared().openedURLs(),
              (std::vector<std::string>{"https://apps.vantrel.test/app/id1188000123"}));
    ASSERT_TRUE(waitForReplies());
}

}  // namespace
}  // namespace client
