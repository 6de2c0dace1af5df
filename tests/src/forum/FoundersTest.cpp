// A car club's founders from the stand-in: the list with its header, the
// club without founders, and a failure before any list versus after one.

#include <gtest/gtest.h>

#include "src/forum/PlateFoundationController.h"
#include "tests/src/forum/PlateInfoTest.h"

namespace client::plate_info_test {
namespace {

using kit::Value;

constexpr const char* kThanks = "感谢车友们的支持，让来自五湖四海的朋友们因车而聚，因车相识。";

class FoundersTest : public PlateInfoTest {
protected:
    // The series number goes in under the key brandID and leaves as id in the request: 2111 in
    // gives op_type 3 and id 2111 out.
    std::shared_ptr<PlateFoundationController> openFounders(std::int64_t series) {
        return open<PlateFoundationController>("plateFoundation", Value{{"brandID", series}});
    }
    // False while the screen has no state view yet, while that view is hidden and while its text
    // differs, so waitUntil can poll it before the first reply.
    static bool stateShows(const PlateFoundationController& screen, const std::string& text) {
        const auto& state = screen.noDataView();
        return state && !state->hidden && state->textLabel->text() == text;
    }
};

TEST_F(FoundersTest, ListsTheClubsFoundersUnderTheThanks) {
    auto screen = openFounders(2111);
    ASSERT_TRUE(driver->waitUntil([&] { return screen->dataSource.size() == 7; }));
    driver->settle();
    EXPECT_EQ(received(32, 3).back(), (Value{{"op_type", 3}, {"id", 2111}}));
    EXPECT_TRUE(driver->sees("奠基者"));
    EXPECT_TRUE(driver->sees(kThanks));
    EXPECT_TRUE(driver->sees("老司机阿杰"));
    // When the first load brings founders the state view is not created at all: the pointer itself
    // is null, not merely hidden.
    EXPECT_FALSE(screen->noDataView());
    ASSERT_TRUE(driver->tap("小鹿驾到"));
    ASSERT_TRUE(routedOnTop());
    EXPECT_EQ(routedOnTop()->data, (Value{{"userID", "10234"}}));
}

TEST_F(FoundersTest, AClubWithoutFoundersSaysSoUnderTheHeader) {
    auto screen = openFounders(2110);
    ASSERT_TRUE(driver->waitUntil([&] { return stateShows(*screen, "暂时还没有奠基者"); }));
    EXPECT_TRUE(driver->sees(kThanks));
    // An empty club is an answer, not a failure, so no reload is offered; the label may be absent,
    // or present but hidden.
    EXPECT_TRUE(!screen->noDataView()->freshLabel || screen->noDataView()->freshLabel->hidden);
}

TEST_F(FoundersTest, AFailureBeforeAnyListOffersAReload) {
    // Once makes the fault hit the first load alone, so the tap on the state view below gets the
    // list of seven.
    backend().injectFault(backend::Operation("QA_platform", 32, 3), backend::Fault::http500(), backend::Times::Once);
    auto screen = openFounders(2111);
    ASSERT_TRUE(driver->waitUntil([&] { return stateShows(*screen, "当前网络不可用，请检查"); }));
    EXPECT_TRUE(driver->sees("点击刷新"));
    ASSERT_TRUE(driver->tap(screen->noDataView()));
    ASSERT_TRUE(driver->waitUntil([&] { return screen->dataSource.size() == 7; }));
    driver->settle();
    EXPECT_EQ(received(32, 3).size(), 2u);
    // After a failure the state view exists, so it is hidden here rather than null as in the first
    // test.
    EXPECT_TRUE(screen->noDataView()->hidden);

    // After a list, a failed load changes nothing.
    backend().injectFault(backend::Operation("QA_platform", 32, 3), backend::Fault::http500(), backend::Times::Once);
    screen->requestData();
    ASSERT_TRUE(answered());
    // The third request proves that the load went out; without it the unchanged list below would
    // prove nothing.
    EXPECT_EQ(received(32, 3).size(), 3u);
    driver->advance(1);
    EXPECT_TRUE(screen->noDataView()->hidden);
    EXPECT_EQ(screen->dataSource.size(), 7u);
}

TEST_F(FoundersTest, OddRepliesLeaveAnEmptyListOrPlainRows) {
    // A refusal: the header alone, no state view.
    backend().injectFault(backend::Operation("QA_platform", 32, 3), backend::Fault::resultStatus(0), backend::Times::Once);
    auto refused = openFounders(2111);
    ASSERT_TRUE(answered());
    driver->advance(1);
    EXPECT_EQ(refused->dataSource.size(), 0u);
    // Status 0 differs both from an HTTP failure, which shows the network text, and from an empty
    // list, which shows the no-founders text: here no state view is created.
    EXPECT_FALSE(refused->noDataView());
    EXPECT_TRUE(driver->sees(kThanks));
    nav->popToRootViewController(false);

    // "founders" not a list: the empty state.
    backend().script(backend::Operation("QA_platform", 32, 3),
                     Value{{"result", Value{{"status", 1}}}, {"founders", "none"}});
    auto notList = openFounders(2111);
    ASSERT_TRUE(driver->waitUntil([&] { return stateShows(*notList, "暂时还没有奠基者"); }));
    nav->popToRootViewController(false);

    // Entries missing their parts still make rows.
    backend().script(backend::Operation("QA_platform", 32, 3),
                     Value{{"result", Value{{"status", 1}}},
                           {"founders", Value::array({Value{{"uid", 10086}}, Value{{"nickname", "无头像"}, {"icon", 3}}})}});
    auto odd = openFounders(2111);
    ASSERT_TRUE(driver->waitUntil([&] { return odd->dataSource.size() == 2; }));
    driver->settle();
    EXPECT_TRUE(driver->sees("无头像"));
    odd->table->layoutIfNeeded();
    auto first = odd->table->cellForRow(kit::IndexPath::forRow(0, 0));
    ASSERT_TRUE(first);
    // The first entry has a uid and no icon, so row 0 falls back to the default head picture.
    EXPECT_EQ(first->imageView()->image->name(), "us_headimage_default");
    ASSERT_TRUE(driver->tap(first));
    ASSERT_TRUE(routedOnTop());
    // The reply gives uid as the number 10086, but the opened screen receives it as text, just as
    // it does for an ordinary row.
    EXPECT_EQ(routedOnTop()->data, (Value{{"userID", "10086"}}));
}

}  // namespace
}  // namespace client::plate_info_test
