#pragma once
// The personal data page on a driver's window against the stand-in back
// end: a navigation stack with a plain root screen, the user and account
// screens behind the router, and a signed-in account the stand-in knows.

#include <memory>
#include <string>

#include "kit/foundation/Clock.h"
#include "kit/foundation/DateFormat.h"
#include "src/ui/ScreenRouter.h"
#include "src/user/HomePageViewController.h"
#include "src/user/UserScreens.h"
#include "tests/src/session/AccountScreenFixture.h"

namespace client::mydatatest {

class MyDataTest : public accounttest::AccountScreenTest {
protected:
    static constexpr const char* kUid = "10300";
    static constexpr const char* kPhone = "13900001111";

    void SetUp() override {
        AccountScreenTest::SetUp();
        registerUserScreens();
    }

    // The account as the stand-in keeps it, with these fields laid over it.
    void seedUser(const kit::Value& fields, const std::string& phone = kPhone, const std::string& thirdParty = "") {
        seedAccount(kUid, phone, phone.empty() ? "" : "secret1", thirdParty);
        backend().withStore([&](backend::Store& store) {
            kit::Value user = backend::AccountTable::user(store, kUid);
            for (const auto& [key, value] : fields.dict_()) user[key] = value;
            backend::AccountTable::save(store, kUid, user);
        });
        signIn(kUid, phone);
    }

    std::shared_ptr<HomePageViewController> openMyData(kit::Size screen = {375, 667}) {
        boot(screen);
        ScreenRouter::push(*nav, "myData", "", kit::Value::dict());
        driver->advance(1);
        settle();
        return driver->visibleController<HomePageViewController>();
    }

    static std::string shown(const std::weak_ptr<kit::Label>& label) {
        auto l = label.lock();
        return l ? l->text() : std::string("(gone)");
    }

    // The day `years` of 365 days and `days` more before today, on kit's clock.
    static std::string daysAgo(int years, int days = 0) {
        const double today = kit::DateFormat::startOfDay(kit::Clock::now());
        return kit::DateFormat::format(today - (years * 365.0 + days) * 86400 + 3600, "yyyy-MM-dd");
    }

    // Opens the birthday pop-up, turns it to the day and confirms.
    void chooseBirthday(const std::string& day) {
        ASSERT_TRUE(driver->tap("年龄")) << driver->lastError();
        driver->advance(0.5);
        ASSERT_TRUE(driver->pickDate(day)) << driver->lastError();
        ASSERT_TRUE(driver->tap("确定")) << driver->lastError();
        settle();
        driver->advance(0.5);
    }
};

}  // namespace client::mydatatest
