/*
 * Gives the question tests a common start and two ways to look at traffic. SetUp builds the
 * session, the routes and the navigation stack in that order, open() pushes a question and waits
 * for it, and received() and lastData() read the backend's request log.
 */
#pragma once
// A featured-question test: a signed-in user, the question screens behind
// the router, and a navigation stack over a plain root for the driver.

#include <memory>
#include <string>

#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ViewController.h"
#include "src/posts/QuestionDetailViewController.h"
#include "src/posts/QuestionScreens.h"
#include "src/session/RankingFile.h"
#include "src/session/Users.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/support/ClientTest.h"

namespace client::question_test {

class QuestionTest : public testsupport::ClientTest {
protected:
    static constexpr const char* kUid = "10086";

    // The base class goes first. The screens must be registered before a test pushes one by name.
    void SetUp() override {
        ClientTest::SetUp();
        Users::updateSignInRecord(kit::Value{{"user_info", kit::Value{{"uid", kUid}}}});
        registerQuestionScreens();
        // As the list does when it opens.
        RankingFile::writeRankingFile();
        root = std::make_shared<kit::ViewController>();
        nav = std::make_shared<kit::NavigationController>(root);
        driver = std::make_unique<kit::testing::Driver>(nav);
        driver->settle();
    }
    // Releases in the reverse order of building, the driver before the stack it drives, and the
    // base class last.
    void TearDown() override {
        driver.reset();
        nav.reset();
        root.reset();
        ClientTest::TearDown();
    }

    // Opens a question as the list does, and waits for its comments.
    std::shared_ptr<QuestionDetailViewController> open(const kit::Value& data, bool waitForComments = true) {
        auto screen = std::dynamic_pointer_cast<QuestionDetailViewController>(
            ScreenRouter::push(*nav, "questionDetail", "", data));
        driver->settle();
        // A push that yields no such screen returns null without waiting, for the caller to assert
        // on.
        if (screen && waitForComments) {
            EXPECT_TRUE(driver->waitUntil([&] { return !screen->commentArray.empty(); }));
            driver->settle();
        }
        return screen;
    }
    // A negative opType matches every op_type. Requests are counted as logged, including those
    // answered with a fault.
    int received(const std::string& prefix, int funid, int opType = -1) {
        int n = 0;
        for (const auto& r : backend().requests()) {
            n += r.prefix == prefix && r.funid == funid && (opType < 0 || r.data["op_type"].intValue() == opType);
        }
        return n;
    }
    // The newest match wins, whatever its op_type, and the result is an empty value if nothing
    // matched.
    kit::Value lastData(const std::string& prefix, int funid) {
        kit::Value last;
        for (const auto& r : backend().requests()) {
            if (r.prefix == prefix && r.funid == funid) last = r.data;
        }
        // Drops the part that tests do not compare, so they can match the rest of the data
        // exactly.
        last.erase("phead");
        return last;
    }

    // The plain bottom screen; finding it on top again shows that a question has closed.
    std::shared_ptr<kit::ViewController> root;
    std::shared_ptr<kit::NavigationController> nav;
    std::unique_ptr<kit::testing::Driver> driver;
};

}  // namespace client::question_test
