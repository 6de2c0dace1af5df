/*
 * Gives post detail tests a navigation stack, a driver and the screen under test, and hides the
 * waiting that each load needs. open() builds the stack through host() on first use, pushes the
 * screen through the router and waits for its first page; tests then act on the screen and call
 * idle(), or pull(), which does both. close() drops the screen but keeps the stack and driver, so
 * one test can open several posts in turn. What the screen asked for is read back from the
 * backend's recorded requests.
 */
#pragma once
// The post detail screen pushed by the router over a plain root, as the
// lists push it, with the stand-in's replies awaited as a reader waits.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ViewController.h"
#include "src/posts/DiscussDetailController.h"
#include "src/posts/PostScreens.h"
#include "src/session/Users.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/support/ClientTest.h"

namespace client::testsupport {

class DiscussDetailFixture : public ClientTest {
protected:
    const backend::Operation kFloors{"QA_platform", 24, 2};

    // The screen and the driver are let go before the stack they work on, and all three before the
    // base class takes down what they run against.
    void TearDown() override {
        screen.reset();
        driver.reset();
        nav.reset();
        ClientTest::TearDown();
    }
    // Does nothing once a driver exists, so open() can call it every time and a test may call it
    // earlier to use the stack itself.
    void host() {
        if (driver) return;
        registerPostScreens();
        nav = std::make_shared<kit::NavigationController>(std::make_shared<kit::ViewController>());
        driver = std::make_unique<kit::testing::Driver>(nav);
    }
    // Opens the post as a list would and waits for its first page.
    void open(std::int32_t postID, std::int32_t index = 0, bool stays = true, const std::string& postUID = "10122") {
        host();
        auto shown = ScreenRouter::push(*nav, "post", "帖子详情",
                                        kit::Value{{"postID", postID}, {"postUID", postUID}, {"index", index},
                                                   {"title", "帖子标题"}, {"content", "帖子描述"}});
        screen = std::dynamic_pointer_cast<DiscussDetailController>(shown);
        ASSERT_TRUE(screen);
        driver->advance(0.5);
        // A post that removes its own screen is awaited by watching the top of the stack. idle()
        // would not do, since it tells only that loading ended, not that the screen has left.
        if (stays) {
            ASSERT_TRUE(idle());
        } else {
            driver->waitUntil([&] { return nav->topViewController() != screen; });
        }
        driver->advance(1);
    }
    // Leaves the screen.
    void close() {
        // Pops only when the screen is still on top, so one that has already left is merely
        // released and nothing else is popped in its place.
        if (nav && nav->topViewController() == screen) nav->popViewController(false);
        driver->advance(1);
        screen.reset();
    }
    // Waits until the screen's request has come back and its page is laid out.
    bool idle() {
        // The condition is true while the screen is busy. The footer is tested for null before it
        // is asked, and the wait gives up after 20 rounds, so callers assert the result.
        return driver->advanceUntilIdle(
            [&] {
                return screen->isLoading() || screen->header->isRefreshing() ||
                       (screen->footer && screen->footer->isRefreshing());
            },
            {.rounds = 20});
    }
    void pull() {
        ASSERT_TRUE(driver->pullDown(screen->scroll, 120));
        ASSERT_TRUE(idle());
    }
    std::vector<kit::Value> floorRequests() {
        std::vector<kit::Value> out;
        for (const auto& r : backend().requests()) {
            // Function 24 with operation 2 is the same pair as in kFloors. The data comes in the
            // order sent, so back() is the latest request.
            if (r.funid == 24 && r.opType() == 2) out.push_back(r.data);
        }
        return out;
    }
    std::vector<kit::Value> requestsOf(std::int64_t funid, std::int64_t opType) {
        std::vector<kit::Value> out;
        for (const auto& r : backend().requests()) {
            if (r.funid == funid && r.opType() == opType) out.push_back(r.data);
        }
        return out;
    }
    // A reply of n plain floors of post 6001.
    static kit::Value floorsReply(int n) {
        kit::Value rows = kit::Value::array();
        for (int i = 1; i <= n; ++i) {
            rows.push(kit::Value{{"pid", 6001}, {"index", i}, {"uid", "10234"}, {"nickname", "小鹿驾到"},
                                 {"content", "第" + std::to_string(i) + "层"}, {"favourites", i}});
        }
        return kit::Value{{"result", {{"status", 1}, {"reason", ""}}}, {"status", 1}, {"follow_count", n},
                          {"anonymousFollow", 1}, {"postFollowDetails", rows},
                          {"hotPostFollowDetails", kit::Value::array()}};
    }
    static void signIn(const std::string& uid, bool moderator = false) {
        kit::Value info{{"uid", uid}, {"nickname", "老司机阿杰"}};
        info["post_tag_roles"] = moderator ? kit::Value::array({kit::Value{{"postTagId", 102}, {"role", 1}}})
                                           : kit::Value::array();
        Users::updateSignInRecord(kit::Value{{"user_info", info}});
    }

    std::shared_ptr<kit::NavigationController> nav;
    std::unique_ptr<kit::testing::Driver> driver;
    std::shared_ptr<DiscussDetailController> screen;
};

}  // namespace client::testsupport
