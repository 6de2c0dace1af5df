#pragma once
// A board page opened as the other screens open it ("carPlate"), in a
// navigation controller on a headless screen, against the stand-in back end.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/net/HttpClient.h"
#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "src/forum/CarPlateController.h"
#include "src/forum/ForumScreens.h"
#include "src/session/Users.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/support/ClientTest.h"

namespace client::testsupport {

class BoardPageTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        registerForumScreens();
    }
    void TearDown() override {
        driver.reset();
        board.reset();
        shownPage.reset();
        ClientTest::TearDown();
    }
    static void signIn(const std::string& uid) {
        Users::updateSignInRecord(kit::Value{{"user_info", kit::Value{{"uid", uid}}}});
    }
    void open(std::int64_t id, const std::string& name, std::int64_t series = 0, kit::Size screen = {375, 667}) {
        board = std::dynamic_pointer_cast<CarPlateController>(ScreenRouter::make(
            "carPlate", name, kit::Value{{"tagID", id}, {"platename", name}, {"carSeriesID", series}}));
        ASSERT_TRUE(board);
        show(board, screen);
    }
    // Any board page (a topic's too) in a navigation controller, once it rests.
    void show(const std::shared_ptr<CommunityPlateController>& page, kit::Size screen = {375, 667}) {
        shownPage = page;
        driver = std::make_unique<kit::testing::Driver>(std::make_shared<kit::NavigationController>(page), screen);
        ASSERT_TRUE(idle());
    }
    // Until the page's requests came back and its refresh controls rest.
    bool idle() {
        return driver->advanceUntilIdle(
            [&] {
                return !shownPage || !shownPage->refreshHeader || shownPage->refreshHeader->isRefreshing ||
                       shownPage->footer->isRefreshing() || kit::HttpClient::inFlight() > 0;
            },
            {.step = 0.25, .rounds = 20, .after = 1});
    }
    // The list requests the page sent: {op_type, pageid, order}.
    std::vector<std::vector<std::int64_t>> listRequests() {
        std::vector<std::vector<std::int64_t>> out;
        for (const auto& r : backend().requests()) {
            const auto op = r.opType().value_or(0);
            if (r.funid != 24 || (op != 1 && op != 6 && op != 7)) continue;
            out.push_back({op, r.data["pageid"].integerValue(), r.data["order"].integerValue()});
        }
        return out;
    }
    std::vector<backend::ReceivedRequest> requestsOf(std::int64_t op) {
        std::vector<backend::ReceivedRequest> out;
        for (const auto& r : backend().requests()) {
            if (r.funid == 24 && r.opType() == op) out.push_back(r);
        }
        return out;
    }
    std::size_t rows() const { return board->discussView->latestArray.size(); }

    std::shared_ptr<CarPlateController> board;
    std::shared_ptr<CommunityPlateController> shownPage;
    std::unique_ptr<kit::testing::Driver> driver;
};

}  // namespace client::testsupport
