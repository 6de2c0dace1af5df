// The hall of fame against the stand-in: rankings with their leading users,
// rows that spring in from the sides, avatars and strips that open pages,
// the empty and failed states, and rankings sent oddly.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/ui/ProgressHUD.h"
#include "src/forum/CommunityRankDetailController.h"
#include "src/forum/CommunityRankHomeCell.h"
#include "src/forum/CommunityRankHomeController.h"
#include "tests/src/forum/RankingTest.h"

namespace client::ranking_test {
namespace {

using kit::Value;

const backend::Operation kAllRankings{"experiences_scores", 14, 1};

class CommunityRankHomeTest : public RankingTest {
protected:
    // The spring test opens the screen by itself, because on return from here the clock has
    // already run past the animation.
    std::shared_ptr<CommunityRankHomeController> openHall() {
        auto screen = open<CommunityRankHomeController>("communityRank", Value());
        EXPECT_TRUE(answered());
        // The rows spring in from the sides before a finger can take one.
        driver->advance(1);
        return screen;
    }
    static bool stateShows(const CommunityRankHomeController& screen, const std::string& text) {
        const auto& state = screen.noDataView();
        return state && !state->hidden && state->textLabel->text() == text;
    }
    // Each ranking is a section of its own with a single row, so the section is the ranking's
    // index. The cast gives null when there is no cell or it is of another type.
    static std::shared_ptr<CommunityRankHomeCell> rowOf(const CommunityRankHomeController& screen, int section) {
        return std::dynamic_pointer_cast<CommunityRankHomeCell>(screen.table->cellForRow({section, 0}));
    }
    // The avatar buttons a row shows, by tag.
    static std::vector<std::shared_ptr<kit::View>> avatarsOf(const CommunityRankHomeCell& row) {
        // Leaders' buttons are tagged from kAvatarTag up, in order. The strip button is excluded
        // by identity, so whatever tag it has, it is not counted as a leader.
        std::vector<std::shared_ptr<kit::View>> out;
        for (const auto& sub : row.contentView()->subviews()) {
            if (sub != row.selectBtn && sub->tag >= CommunityRankHomeCell::kAvatarTag) out.push_back(sub);
        }
        return out;
    }
    // Nicknames count from 0 and places from 1: ranking("榜0", 4) has users "榜00" to "榜03" with num
    // 1 to 4. The different names let a test tell one ranking's leaders from another's.
    static Value ranking(const std::string& name, int users) {
        Value top = Value::array();
        for (int i = 0; i < users; ++i) {
            top.push(Value{{"uid", std::to_string(20000 + i)}, {"nickname", name + std::to_string(i)}, {"num", i + 1}});
        }
        return Value{{"actionType", 2}, {"name", name}, {"num", 10}, {"top_users", top}};
    }
};

TEST_F(CommunityRankHomeTest, ShowsEveryRankingWithUpToFourLeadersAndOpensThem) {
    auto hall = openHall();
    ASSERT_EQ(hall->dataSource.size(), 4U);
    EXPECT_EQ(received(14, 1, "experiences_scores").back(), (Value{{"op_type", 1}}));
    EXPECT_TRUE(driver->sees("名人堂"));
    // The HUD has already gone when the screen is ready, so its history is searched instead of its
    // current text.
    const auto hud = kit::ProgressHUD::history();
    EXPECT_TRUE(std::any_of(hud.begin(), hud.end(), [](const std::string& shown) {
        // The suffix is 12 bytes long in UTF-8, three characters of 3 bytes and three dots. The
        // length is checked first because size() - 12 would wrap round on a shorter text and
        // compare() would throw.
        return shown.size() >= 12 && shown.compare(shown.size() - 12, 12, "加载中...") == 0;
    })) << hud.size();
    EXPECT_FALSE(kit::ProgressHUD::isVisible());

    // "网红榜" four leaders, "达人榜" none sent, "活跃榜" six sent, "新人榜" an empty list.
    const std::vector<std::pair<double, std::size_t>> rows{{160, 4}, {40, 0}, {160, 4}, {40, 0}};
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(hall->table->rectForRow({s, 0}).height, rows[std::size_t(s)].first) << s;
        // The row is brought on screen before its cell is asked for. Its height above comes from
        // the table's layout and does not need the cell.
        hall->table->scrollToRow({s, 0}, kit::TableView::ScrollPosition::None, false);
        driver->settle();
        auto row = rowOf(*hall, s);
        ASSERT_TRUE(row) << s;
        const auto avatars = avatarsOf(*row);
        EXPECT_EQ(avatars.size(), rows[std::size_t(s)].second) << s;
        // The avatars have to fit the 375-point width, the last of four included.
        for (const auto& a : avatars) EXPECT_LE(a->frame().x + a->frame().width, 375) << s;
    }
    hall->table->scrollToRow({0, 0}, kit::TableView::ScrollPosition::Top, false);
    driver->settle();
    // The cell is fetched again after scrolling back, since the cells from the loop may by now
    // serve other rows.
    auto first = rowOf(*hall, 0);
    EXPECT_EQ(first->titleLabel->text(), "网红榜");
    EXPECT_EQ(first->memberLabel->text(), "共1286人");
    ASSERT_TRUE(answered());
    driver->advance(1);
    picture("hall_of_fame.png");

    // Tag 102 is the third leader, as tags start at 100.
    ASSERT_TRUE(driver->tap(first->contentView()->viewWithTag(102)));
    ASSERT_TRUE(routedOnTop());
    EXPECT_EQ(routedOnTop()->target, "userInfo");
    EXPECT_EQ(routedOnTop()->data, (Value{{"userID", "10202"}}));
    nav->popViewController(false);
    driver->settle();

    // This ranking has no leaders, so the tap lands on its strip. The detail screen has to receive
    // this ranking's id and name, not those of the row opened before.
    ASSERT_TRUE(driver->tap("达人榜"));
    auto detail = std::dynamic_pointer_cast<CommunityRankDetailController>(nav->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->detailModel.rankID, 3);
    EXPECT_EQ(detail->detailModel.rankName, "达人榜");
}

TEST_F(CommunityRankHomeTest, RowsOnScreenSpringInFromAlternateSides) {
    auto hall = open<CommunityRankHomeController>("communityRank", Value());
    // The wait ends as soon as the rankings are in, which leaves the rows at the very start of
    // their spring.
    ASSERT_TRUE(driver->waitUntil([&] { return hall->dataSource.size() == 4; }));
    const auto cells = hall->table->visibleCells();
    ASSERT_GE(cells.size(), 3U);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Even rows start one full width to the left and odd ones one to the right. The row's own
        // transform is already the identity, so only what is drawn is displaced and nothing has to
        // be reset when the spring ends.
        EXPECT_EQ(cells[i]->presentation().transform.tx, i % 2 == 0 ? -375 : 375) << i;
        EXPECT_EQ(cells[i]->transform(), kit::AffineTransform::identity());
    }
    driver->advance(0.8);
    for (const auto& cell : cells) EXPECT_EQ(cell->presentation().transform.tx, 0);
}

TEST_F(CommunityRankHomeTest, AReusedRowShowsExactlyItsOwnLeaders) {
    Value all = Value::array();
    // Rows alternate between four leaders and two, so a cell that goes from an even ranking to an
    // odd one has to drop two avatars.
    for (int i = 0; i < 12; ++i) all.push(ranking("榜" + std::to_string(i), i % 2 == 0 ? 4 : 2));
    backend().script(kAllRankings, Value{{"result", Value{{"status", 1}}}, {"all_rankings", all}});
    auto hall = openHall();
    // Jumping to the end, back to the start and then to the middle makes the table reuse cells for
    // rankings with other leaders.
    for (int s : {11, 0, 7}) {
        hall->table->scrollToRow({s, 0}, kit::TableView::ScrollPosition::Middle, false);
        driver->settle();
        for (const auto& cell : hall->table->visibleCells()) {
            auto row = std::dynamic_pointer_cast<CommunityRankHomeCell>(cell);
            ASSERT_TRUE(row && row->model);
            const auto avatars = avatarsOf(*row);
            ASSERT_EQ(avatars.size(), row->model->topUsers.size()) << row->model->rankName;
            for (std::size_t i = 0; i < avatars.size(); ++i) {
                EXPECT_EQ(avatars[i]->tag, 100 + int(i));
                // The name label is the last subview of an avatar button, so a name left from the
                // cell's former ranking shows up here.
                EXPECT_EQ(avatars[i]->subviews().back()->visibleText(), row->model->topUsers[i].nickname);
            }
        }
    }
}

TEST_F(CommunityRankHomeTest, FailuresBeforeAListOfferOneReloadPerTapAndLaterOnesKeepIt) {
    backend().injectFault(kAllRankings, backend::Fault::http500(), backend::Times::Once);
    auto hall = openHall();
    ASSERT_TRUE(stateShows(*hall, "当前网络不可用，请检查"));
    EXPECT_TRUE(driver->sees("点击刷新"));
    // A second failure leaves one reload on the view.
    backend().injectFault(kAllRankings, backend::Fault::resultStatus(-1), backend::Times::Once);
    ASSERT_TRUE(driver->tap(hall->noDataView()));
    ASSERT_TRUE(answered());
    EXPECT_TRUE(stateShows(*hall, "当前网络不可用，请检查"));
    ASSERT_EQ(received(14, 1, "experiences_scores").size(), 2U);
    // The count is 2 before this tap and has to be 3 after it. If each failure added another tap
    // handler, this one would send two requests and make it 4.
    ASSERT_TRUE(driver->tap(hall->noDataView()));
    ASSERT_TRUE(answered());
    EXPECT_EQ(received(14, 1, "experiences_scores").size(), 3U);
    EXPECT_TRUE(hall->noDataView()->hidden);
    ASSERT_EQ(hall->dataSource.size(), 4U);

    // Once a list is shown, neither an HTTP error nor a refusing status may empty it or cover it
    // with the state view.
    for (const backend::Fault& fault : {backend::Fault::http500(), backend::Fault::resultStatus(-1),
                                        backend::Fault::resultStatus(-2), backend::Fault::resultStatus(0)}) {
        backend().injectFault(kAllRankings, fault, backend::Times::Once);
        hall->requestData();
        ASSERT_TRUE(answered());
        EXPECT_TRUE(hall->noDataView()->hidden) << fault.status;
        EXPECT_EQ(hall->dataSource.size(), 4U);
        EXPECT_TRUE(driver->sees("网红榜"));
        // The HUD may still show some message, but it must not be left on the loading text.
        EXPECT_NE(kit::ProgressHUD::status(), "加载中...");
    }
}

TEST_F(CommunityRankHomeTest, AnEmptyListSaysSo) {
    backend().script(kAllRankings, Value{{"result", Value{{"status", 1}}}, {"all_rankings", Value::array()}});
    auto hall = openHall();
    ASSERT_TRUE(stateShows(*hall, "暂时还没有数据噢～"));
    // The refresh label may not have been created at all, which counts the same as being hidden.
    EXPECT_TRUE(!hall->noDataView()->freshLabel || hall->noDataView()->freshLabel->hidden);
    EXPECT_EQ(hall->table->numberOfSections(), 0);
}

TEST_F(CommunityRankHomeTest, OddRankingsStillMakeRows) {
    const std::string longName(100, 'x');
    Value all = Value::array({
        Value{{"name", "不是列表"}, {"num", "12"}, {"top_users", "none"}},
        Value{{"name", "负数"}, {"num", -5}, {"top_users", Value::array({Value{{"uid", 7}, {"num", "-3"}}})}},
        Value{{"name", "很大"},
              {"num", 1000000000000LL},
              {"top_users", Value::array({Value{{"uid", "1"}, {"nickname", longName},
                                                {"icon", "http://img.vantrel.test/nothing-here/1.txt"}}})}},
    });
    backend().script(kAllRankings, Value{{"result", Value{{"status", 1}}}, {"all_rankings", all}});
    auto hall = openHall();
    struct Case {
        double height;
        std::string members;
    };
    // The count sent as the text "12" is read as a number, -5 becomes 0, and 1000000000000 needs
    // more than 32 bits. A "top_users" that is no list gives the low row of 40, while a single
    // leader is enough for 160.
    const std::vector<Case> cases{{40, "共12人"}, {160, "共0人"}, {160, "共1000000000000人"}};
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(hall->table->rectForRow({s, 0}).height, cases[std::size_t(s)].height) << s;
        auto row = rowOf(*hall, s);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->memberLabel->text(), cases[std::size_t(s)].members);
    }
    // The avatar that is no picture keeps the placeholder.
    auto big = rowOf(*hall, 2);
    const auto& parts = big->contentView()->viewWithTag(100)->subviews();
    // The picture is the subview just below the name label, hence the last but one.
    auto avatar = std::dynamic_pointer_cast<kit::ImageView>(parts[parts.size() - 2]);
    ASSERT_TRUE(avatar && avatar->image);
    EXPECT_EQ(avatar->image->name(), "us_headimage_default");
    ASSERT_TRUE(driver->tap(rowOf(*hall, 1)->contentView()->viewWithTag(100)));
    ASSERT_TRUE(routedOnTop());
    // The uid was sent as the number 7 and goes to the user page as text.
    EXPECT_EQ(routedOnTop()->data, (Value{{"userID", "7"}}));
}

}  // namespace
}  // namespace client::ranking_test
