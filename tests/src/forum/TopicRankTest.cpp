// A topic's heat ranking against the stand-in: the user's own best place on
// top, the ranking under it with medals, anonymous rows and award tags, and
// the posts its rows open.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/ui/ProgressHUD.h"
#include "src/forum/CarPlateController.h"
#include "src/forum/TopicRankCell.h"
#include "src/forum/TopicRankController.h"
#include "src/posts/DiscussionView.h"
#include "src/session/Users.h"
#include "tests/src/forum/RankingTest.h"

namespace client::ranking_test {
namespace {

using kit::Value;

const backend::Operation kHeatRanking{"QA_platform", 24, 19};

// The other fields follow from the rank: rank 3 gives uid "40003" and heat 97. The flags anonymous
// and ptpid are left out, so a test that needs them adds them itself.
Value heatEntry(int rank, const std::string& name, int pid = 6001) {
    return Value{{"rank", rank},     {"uid", std::to_string(40000 + rank)},
                 {"nickname", name}, {"icon", "http://img.vantrel.test/avatar/" + std::to_string(40000 + rank) + ".jpg"},
                 {"heat", 100 - rank}, {"pid", pid}};
}

// The order of the list matters: its first entry is taken as the user's own place, so tests put a
// rank 0 entry ahead of the ranked ones.
Value heatReply(const Value& list) { return Value{{"result", Value{{"status", 1}}}, {"postThemeUserRank", list}}; }

class TopicRankTest : public RankingTest {
protected:
    // Uses EXPECT because a fatal assertion cannot be used in a function that returns a value.
    // Callers check the returned pointer themselves.
    std::shared_ptr<TopicRankController> openRanking(std::int64_t topic = 7) {
        auto screen = open<TopicRankController>("topicRank", Value{{"id", topic}, {"title", "自驾318"}});
        EXPECT_TRUE(answered());
        return screen;
    }
    // Gives null when the cell is absent or of another type, so callers assert on it before
    // reading its labels.
    static std::shared_ptr<TopicRankCell> rowAt(const TopicRankController& screen, int section, int row) {
        return std::dynamic_pointer_cast<TopicRankCell>(screen.table->cellForRow({section, row}));
    }
};

TEST_F(TopicRankTest, SectionsFollowTheEntriesReceived) {
    struct Case {
        Value list;  // null: the stand-in's topic 7 for the demo user
        int own, others;
    };
    signIn("10086");
    for (const Case& c : std::vector<Case>{{Value::array(), 0, 0},
                                           {Value::array({heatEntry(0, "")}), 1, 0},
                                           {Value(), 1, 7}}) {
        // Scripted just before opening, so this case's request is the one that takes it.
        if (!c.list.isNull()) backend().script(kHeatRanking, heatReply(c.list));
        auto ranking = openRanking();
        ASSERT_TRUE(ranking);
        ASSERT_FALSE(received(24, 19).empty());
        // Requests pile up over the loop, so the last one belongs to this case. The whole body is
        // compared, which also rules out extra fields.
        EXPECT_EQ(received(24, 19).back(), (Value{{"op_type", 19}, {"theme_id", 7}}));
        // The captions must be there in all three cases, even with no rows under them.
        EXPECT_TRUE(driver->sees("热度排名"));
        EXPECT_TRUE(driver->sees("我的最高排名"));
        EXPECT_TRUE(driver->sees("总排名"));
        EXPECT_EQ(ranking->table->numberOfRows(0), c.own);
        EXPECT_EQ(ranking->table->numberOfRows(1), c.others);
        // Each case pushes a new screen, so the old one is popped before the next opens.
        nav->popToRootViewController(false);
        driver->settle();
    }
}

TEST_F(TopicRankTest, TheOwnRowShowsThePlaceInOrangeOnTheRight) {
    signIn("10086");
    auto ranking = openRanking();
    ASSERT_TRUE(ranking);
    auto own = rowAt(*ranking, 0, 0);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->ranking->text(), "第4名");
    EXPECT_EQ(own->ranking->textColor, kit::Color::rgb(255, 130, 0));
    EXPECT_EQ(own->ranking->textAlignment, kit::TextAlignment::Right);
    // The place stands in a column 80 points wide at the right edge, from x = 295 on a 375-point
    // screen.
    EXPECT_EQ(own->ranking->frame().x, 375 - 80);
    EXPECT_TRUE(own->rankingImage->hidden);
    // With the place on the right, the avatar and name start 34 points further left than in the
    // ranking below, where they stand at 50 and 110.
    EXPECT_EQ(own->photoImage->frame().x, 16);
    EXPECT_EQ(own->nickName->frame().x, 76);
    EXPECT_EQ(own->nickName->text(), "老司机阿杰");
    EXPECT_EQ(own->hotLabel->text(), "520热度");
    ASSERT_TRUE(answered());
    driver->advance(1);
    picture("topic_rank.png");
    nav->popToRootViewController(false);

    // A visitor is not ranked: nothing opens.
    Users::logout();
    // A new screen is opened because the ranking must be asked for again after the logout. The own
    // row is still there, but holds a notice in place of a rank.
    auto visitor = openRanking();
    ASSERT_TRUE(visitor);
    auto none = rowAt(*visitor, 0, 0);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->ranking->text(), "未上榜");
    ASSERT_TRUE(driver->selectRow(visitor->table, {0, 0}));
    EXPECT_EQ(nav->topViewController(), visitor);
}

TEST_F(TopicRankTest, MedalsForTheFirstThreeAndAPlainFourth) {
    auto ranking = openRanking();
    ASSERT_TRUE(ranking);
    struct Case {
        int row;
        const char* medal;  // nullptr: none
    };
    // Rows count from 0 and places from 1, so row 3 is the fourth place, the first without a
    // medal.
    for (const Case& c : std::vector<Case>{{0, "di_topic_rank_first"}, {1, "di_topic_rank_second"},
                                           {2, "di_topic_rank_third"}, {3, nullptr}}) {
        auto cell = rowAt(*ranking, 1, c.row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->ranking->text(), std::to_string(c.row + 1));
        EXPECT_EQ(cell->ranking->frame().x, 0);
        EXPECT_EQ(cell->photoImage->frame().x, 50);
        EXPECT_EQ(cell->accessoryType, kit::TableViewCellAccessory::DisclosureIndicator);
        EXPECT_EQ(cell->rankingImage->hidden, c.medal == nullptr) << c.row;
        // The number is white where it lies on a medal and black where there is none.
        EXPECT_EQ(cell->ranking->textColor, c.medal ? kit::Color::white() : kit::Color::black()) << c.row;
        // The fourth row has no medal name to compare with.
        if (c.medal) {
            EXPECT_EQ(cell->rankingImage->image->name(), c.medal);
        }
    }
}

TEST_F(TopicRankTest, ReusedRowsKeepAnonymityAndTheirOwnAwardTags) {
    Value list = Value::array({heatEntry(0, "")});
    // Thirty rows do not fit on the screen, so scrolling reuses cells. Every third rank is
    // anonymous and every fourth has an award: rank 12 has both, rank 1 neither, and so a reused
    // cell meets each combination.
    for (int r = 1; r <= 30; ++r) {
        Value e = heatEntry(r, "车友" + std::to_string(r));
        e["anonymous"] = r % 3 == 0 ? 1 : 0;
        e["ptpid"] = r % 4 == 0 ? 7 : 0;
        list.push(e);
    }
    backend().script(kHeatRanking, heatReply(list));
    auto ranking = openRanking();
    ASSERT_TRUE(ranking);
    ASSERT_TRUE(answered());  // the avatars too
    // Goes to the end, back to the top and then to the middle, so that cells pass between rows
    // with different flags.
    for (int target : {29, 0, 15}) {
        ranking->table->scrollToRow({1, target}, kit::TableView::ScrollPosition::Middle, false);
        driver->settle();
        std::vector<std::shared_ptr<TopicRankCell>> shown;
        for (const auto& path : ranking->table->indexPathsForVisibleRows()) {
            if (path.section == 1) shown.push_back(rowAt(*ranking, 1, path.row));
        }
        // Six neighbouring ranks always include an anonymous one and an awarded one, so the checks
        // below cannot pass for lack of either.
        ASSERT_GT(shown.size(), 5U);
        // The named users' avatars arrive; the anonymous ones never change.
        ASSERT_TRUE(driver->waitUntil([&] {
            // Anonymous rows count as ready at once, since waiting for their avatar to change
            // would never end.
            return std::all_of(shown.begin(), shown.end(), [](const auto& cell) {
                return cell->model->isAnonymous ||
                       cell->photoImage->headImageView->image->name() != "us_headimage_default";
            });
        }));
        // An avatar wrongly loaded for an anonymous row gets this further second to arrive and be
        // noticed.
        driver->advance(1);
        for (const auto& cell : shown) {
            // The expected values come from the rank in the cell's model, so they hold for
            // whichever rows are in view.
            const std::int64_t r = cell->model->rank;
            const bool anonymous = r % 3 == 0;
            EXPECT_EQ(cell->nickName->text(), anonymous ? "匿名用户" : "车友" + std::to_string(r));
            EXPECT_EQ(cell->photoImage->headImageView->image->name() == "us_headimage_default", anonymous) << r;
            EXPECT_EQ(cell->awardBtn->currentTitle(), r % 4 == 0 ? "已获奖" : "") << r;
            // Title and background are both checked because a reused cell has to clear both; an
            // empty title over an old background would still look like a tag.
            EXPECT_EQ(cell->awardBtn->currentBackgroundImage() != nullptr, r % 4 == 0) << r;
        }
    }
}

TEST_F(TopicRankTest, TheAwardTagFollowsANameCutAtTheRowsLimit) {
    struct Case {
        std::string name;
        double nameWidth;  // 0: narrower than the limit
    };
    // The limit is 375 - 160 = 215 points, which a hundred wide letters reach and a two-character
    // name does not.
    for (const Case& c : std::vector<Case>{{std::string(100, 'W'), 375 - 160}, {"阿杰", 0}}) {
        Value e = heatEntry(1, c.name);
        e["ptpid"] = 7;
        backend().script(kHeatRanking, heatReply(Value::array({heatEntry(0, ""), e})));
        auto ranking = openRanking();
        ASSERT_TRUE(ranking);
        auto cell = rowAt(*ranking, 1, 0);
        ASSERT_TRUE(cell);
        const kit::Rect name = cell->nickName->frame();
        if (c.nameWidth > 0) {
            EXPECT_EQ(name.width, c.nameWidth);
        }
        if (c.nameWidth == 0) {
            EXPECT_LT(name.width, 60);
        }
        // The tag starts 5 points after the name. For the cut name that is 110 + 215 + 5 = 330,
        // and with a width of 44.5 it ends at 374.5, just inside the screen.
        EXPECT_EQ(cell->awardBtn->frame(), (kit::Rect{110 + name.width + 5, 17, 44.5, 15}));
        EXPECT_EQ(cell->awardBtn->currentTitle(), "已获奖");
        nav->popToRootViewController(false);
        driver->settle();
    }
}

TEST_F(TopicRankTest, ARowOpensItsPostUnlessThePostIsGone) {
    signIn("10086");
    auto ranking = openRanking();
    ASSERT_TRUE(ranking);
    ASSERT_TRUE(driver->selectRow(ranking->table, {1, 0}));
    ASSERT_TRUE(routedOnTop());
    EXPECT_EQ(routedOnTop()->target, "post");
    // The post's id and its author's uid come from the ranking entry, and the whole dictionary is
    // compared, so a change to what the post screen is handed shows up here.
    EXPECT_EQ(routedOnTop()->data, (Value{{"postID", 6018}, {"postUID", "10156"}, {"index", 0}}));
    EXPECT_TRUE(driver->sees("长途跑者的主题"));
    nav->popViewController(false);
    driver->settle();

    // The anonymous author's name stays out of the title.
    ranking->table->scrollToRow({1, 4}, kit::TableView::ScrollPosition::Middle, false);
    driver->settle();
    ASSERT_TRUE(driver->selectRow(ranking->table, {1, 4}));
    ASSERT_TRUE(routedOnTop());
    EXPECT_TRUE(driver->sees("匿名用户的主题"));
    nav->popViewController(false);
    driver->settle();

    // Row 6 is the last of the seven. Its post is gone, so selecting it shows a notice and leaves
    // the ranking on top.
    ranking->table->scrollToRow({1, 6}, kit::TableView::ScrollPosition::Middle, false);
    driver->settle();
    ASSERT_TRUE(driver->selectRow(ranking->table, {1, 6}));
    EXPECT_EQ(nav->topViewController(), ranking);
    EXPECT_EQ(kit::ProgressHUD::status(), "此贴已被删除");
}

TEST_F(TopicRankTest, ARowWithoutAPostOpensNothing) {
    Value noPid = heatEntry(1, "没有帖子");
    // Row 0 has no pid at all and row 1 has a pid of 0; neither may open a post.
    noPid.erase("pid");
    backend().script(kHeatRanking,
                     heatReply(Value::array({heatEntry(0, ""), noPid, heatEntry(2, "帖子为零", 0)})));
    auto ranking = openRanking();
    ASSERT_TRUE(ranking);
    for (int row : {0, 1}) {
        ASSERT_TRUE(driver->selectRow(ranking->table, {1, row}));
        EXPECT_EQ(nav->topViewController(), ranking) << row;
    }
}

// A ranked post that a board's head deletes later: the ranking still lists
// its place, but names nobody, and the row says the post is gone.
TEST_F(TopicRankTest, APostDeletedAfterItWasRankedLeavesItsPlaceNamelessAndOpensNothing) {
    signIn("10086");  // head of 用车养车
    auto before = openRanking(9);
    ASSERT_TRUE(before);
    ASSERT_TRUE(rowAt(*before, 1, 0));
    EXPECT_EQ(rowAt(*before, 1, 0)->nickName->text(), "小鹿开车");
    nav->popToRootViewController(false);
    driver->settle();

    auto board = open<CarPlateController>("carPlate", Value{{"tagID", 102}, {"platename", "用车养车"}});
    ASSERT_TRUE(board);
    const auto& list = board->discussView;
    // Post i of latestArray is shown in section i + 1, so the first post is in section 1. That
    // leaves 0 free to mean that the post is not in the list.
    auto sectionOf = [&](std::int64_t pid) {
        for (std::size_t i = 0; i < list->latestArray.size(); ++i) {
            if (list->latestArray.at(i)["id"].integerValue() == pid) return int(i) + 1;
        }
        return 0;
    };
    // Looks for the post in up to 20 steps of a quarter second, five seconds in all, letting the
    // board's requests be answered between looks.
    for (int i = 0; i < 20 && sectionOf(6012) == 0; ++i) {
        driver->advance(0.25);
        answered();
    }
    const int section = sectionOf(6012);
    ASSERT_GT(section, 0);
    list->discussTable->scrollToRow({section, 0}, kit::TableView::ScrollPosition::Middle, false);
    // The rows come to rest before a finger is held on one.
    driver->advance(0.5);
    auto cell = std::dynamic_pointer_cast<kit::View>(list->discussTable->cellForRow({section, 0}));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(driver->longPress(cell)) << driver->lastError();
    ASSERT_TRUE(driver->answerAlert("删帖")) << driver->lastError();
    ASSERT_TRUE(answered());
    // The whole history is searched, so the success message is found even if another message came
    // after it.
    const auto said = kit::ProgressHUD::history();
    ASSERT_NE(std::find(said.begin(), said.end(), "success:删帖成功"), said.end()) << testing::PrintToString(said);
    nav->popToRootViewController(false);
    driver->settle();

    // A new ranking screen asks again, so its rows reflect the deletion.
    auto after = openRanking(9);
    ASSERT_TRUE(after);
    auto gone = rowAt(*after, 1, 0);
    ASSERT_TRUE(gone);
    // The entry keeps place 1 and is not dropped from the list, while its name is empty and its
    // avatar is the default one.
    EXPECT_EQ(gone->ranking->text(), "1");
    EXPECT_EQ(gone->nickName->text(), "");
    EXPECT_EQ(gone->photoImage->headImageView->image->name(), "us_headimage_default");
    ASSERT_TRUE(driver->selectRow(after->table, {1, 0}));
    EXPECT_EQ(nav->topViewController(), after);
    EXPECT_EQ(kit::ProgressHUD::status(), "此贴已被删除");
}

TEST_F(TopicRankTest, ARefusedOrLostReplyLeavesTheHeadersAlone) {
    // One reply arrives but carries a refusing status, the other is a server error. Each fault is
    // used once, by the screen opened right after it.
    for (const backend::Fault& fault : {backend::Fault::resultStatus(0), backend::Fault::http500()}) {
        backend().injectFault(kHeatRanking, fault, backend::Times::Once);
        auto ranking = openRanking();
        ASSERT_TRUE(ranking);
        EXPECT_TRUE(driver->sees("我的最高排名"));
        // Not even the own row appears without a usable reply, although the captions do.
        EXPECT_EQ(ranking->table->numberOfRows(0), 0);
        EXPECT_EQ(ranking->table->numberOfRows(1), 0);
        nav->popToRootViewController(false);
        driver->settle();
    }
}

}  // namespace
}  // namespace client::ranking_test
