// A topic's prizes pop-up, opened from the prize row of the topic's page
// against the stand-in, and built from odd topics on its own.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kit/render/Render.h"
#include "kit/testing/Driver.h"
#include "kit/ui/Font.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ViewController.h"
#include "src/forum/TopicGoodsView.h"
#include "src/forum/TopicHomeController.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/forum/TopicPageFixture.h"
#include "tests/src/ui/ControlPicture.h"

namespace client {
namespace topic_goods_test {

using kit::Value;

// Most tests here open a topic's page, tap its prize row and check the pop-up that appears: its
// strip of prizes, the lines that follow the prize in view, its dots and its drawn pixels. Others
// build the pop-up straight from a topic dictionary through popUp(), which suits odd dates, rules
// and prize lists. Animations run on the driver's clock, so a test advances it after opening,
// swiping or closing and before it looks. This operation is the topic detail, scripted where a
// topic has to change between two openings.
const backend::Operation kGoodsDetail{"QA_platform", 24, 18};
// The pop-up's animations take a quarter of a second.
constexpr double kOpening = 0.3;
// The prize row's tag and the pop-up's state tag are both looked for in this colour.
const testsupport::Rgb kPrizeOrange{255, 130, 0};

// Without a name the prizes are numbered from 1, so the text shown tells which one is in view.
// With a name they all share it.
Value prizeList(int count, const std::string& name = "") {
    Value list = Value::array();
    for (int i = 1; i <= count; ++i) {
        list.push(Value{{"rank", i},
                             {"prize", name.empty() ? "奖品" + std::to_string(i) : name},
                             {"gid", 900 + i},
                             {"image", ""}});
    }
    return list;
}

// The screen as drawn; also written to $VANTREL_PICTURES when it is set.
kit::ImagePtr pictureOf(kit::testing::Driver& driver, const std::string& name) {
    // Settling first keeps a half-finished layout out of the picture. The result can be null, so
    // callers that read pixels assert on it.
    driver.settle();
    auto shot = kit::render::renderWindow(*driver.window(), 2);
    const char* dir = std::getenv("VANTREL_PICTURES");
    if (shot && dir) kit::render::writePng(*shot, std::string(dir) + "/" + name);
    return shot;
}

class TopicGoodsTest : public testsupport::TopicPageTest {
protected:
    // A person taps the prize row, where it shows, and waits for the pop-up to open.
    std::shared_ptr<TopicGoodsView> tapPrizeRow() {
        // A tap that fails gives null, so callers assert on the result before using it. The wait
        // of 0.3 outlasts the opening animation.
        if (!driver->tapAt(page->noticeView()->frameInWindow().center())) return nullptr;
        driver->advance(kOpening);
        return driver->first<TopicGoodsView>();
    }
    void swipe(const std::shared_ptr<TopicGoodsView>& pop, double dx) {
        // A negative dx moves on to the next prize. The second that follows lets the strip come to
        // rest on a page before anything is read.
        ASSERT_TRUE(driver->drag(pop->prizeStrip, {dx, 0}));
        driver->advance(1);
    }
    static std::string line(const TopicGoodsView& pop) { return pop.awardLabel->text(); }
    kit::ImagePtr picture(const std::string& name) { return pictureOf(*driver, name); }
};

TEST_F(TopicGoodsTest, ThePrizeRowOpensThePrizes) {
    struct Case {
        std::int64_t topic;
        int prizes;
    };
    for (const Case& c : std::vector<Case>{{303, 1}, {7, 3}}) {
        SCOPED_TRACE(c.topic);
        open(Value{{"id", c.topic}});
        auto pop = tapPrizeRow();
        ASSERT_TRUE(pop);
        EXPECT_TRUE(pop->isOpen());
        EXPECT_TRUE(driver->canSee(*pop->checkRankbtn));
        EXPECT_EQ(pop->backgroundColor, kit::Color::black().withAlpha(0.3));
        // Each prize takes a page of 280 points, so three prizes make 840.
        EXPECT_EQ(pop->prizeStrip->contentSize().width, 280.0 * c.prizes);
        EXPECT_EQ(line(*pop), "奖品：行车记录仪");
        EXPECT_EQ(pop->awardBtn->currentTitle(), "进行中");
        EXPECT_TRUE(driver->sees("获奖名额：" + std::to_string(c.prizes)));
        EXPECT_TRUE(driver->sees("活动时间：2026-11-01-2026-12-31"));
        // One prize has no dots and nowhere to go: a swipe of a full page ends back at offset 0.
        if (c.prizes == 1) {
            EXPECT_FALSE(pop->pageControl);
            swipe(pop, -280);
            EXPECT_EQ(pop->prizeStrip->contentOffset().x, 0);
            EXPECT_EQ(line(*pop), "奖品：行车记录仪");
        } else {
            ASSERT_TRUE(pop->pageControl);
            EXPECT_EQ(pop->pageControl->numberOfPages(), 3);
            EXPECT_EQ(pop->pageControl->currentPage(), 0);
        }
    }
}

TEST_F(TopicGoodsTest, SwipingShowsThePrizeInViewAndStopsAtTheEnds) {
    open(Value{{"id", 7}});
    auto pop = tapPrizeRow();
    ASSERT_TRUE(pop);
    struct Step {
        double dx;
        std::string shown;
        int page;
    };
    // The steps build on each other within one pop-up. Pulling right on the first prize springs
    // back to page 0, two swipes reach pages 1 and 2, and a longer swipe on the last prize stays
    // on page 2.
    for (const Step& s : std::vector<Step>{{120, "奖品：行车记录仪", 0},
                                           {-280, "奖品：车载吸尘器", 1},
                                           {-280, "奖品：洗车卡", 2},
                                           {-400, "奖品：洗车卡", 2}}) {
        swipe(pop, s.dx);
        EXPECT_EQ(line(*pop), s.shown) << s.dx;
        EXPECT_EQ(pop->awardPage, s.page) << s.dx;
        EXPECT_EQ(pop->pageControl->currentPage(), s.page) << s.dx;
        // The state tag follows the end of the name.
        const kit::Rect name = pop->awardLabel->frame();
        // The names differ in length, so the tag has to be placed again whenever the prize
        // changes, 5 points after the name.
        EXPECT_EQ(pop->awardBtn->frame(), (kit::Rect{name.maxX() + 5, name.y, 44.5, 15})) << s.dx;
    }
}

// A finger holding the strip: the prize in view is the one whose picture
// covers the middle, so it changes past half a page, not once the next has
// slid fully in.
TEST_F(TopicGoodsTest, ThePrizeInViewIsTheOneCoveringTheMiddleWhileTheFingerHolds) {
    open(Value{{"id", 7}});
    auto pop = tapPrizeRow();
    ASSERT_TRUE(pop);
    const kit::Rect strip = pop->prizeStrip->frameInWindow();
    ASSERT_TRUE(driver->fingerDown(strip.center())) << driver->lastError();
    struct Step {
        double share;  // of a page, left of where the finger went down
        const char* shown;
        int page;
    };
    double at = 0;
    // The page is the offset rounded to the nearest whole page: 0.4 is still page 0, 0.6 is page
    // 1, 1.4 stays on page 1 and 1.6 is page 2. The last step goes back to 1.4 to show that the
    // change works both ways.
    for (const Step& step : {Step{0.4, "奖品：行车记录仪", 0}, Step{0.6, "奖品：车载吸尘器", 1},
                             Step{1.4, "奖品：车载吸尘器", 1}, Step{1.6, "奖品：洗车卡", 2},
                             Step{1.4, "奖品：车载吸尘器", 1}}) {
        SCOPED_TRACE(step.share);
        // A move is relative to the finger's last place, so the share already covered is taken
        // off. From 0.4 to 0.6 the finger goes left by 0.2 of a page, and from 1.6 to 1.4 it goes
        // right by as much.
        ASSERT_TRUE(driver->fingerMove({-(step.share - at) * strip.width, 0}));
        at = step.share;
        EXPECT_NEAR(pop->prizeStrip->contentOffset().x, step.share * strip.width, 0.5);
        EXPECT_EQ(line(*pop), step.shown);
        EXPECT_EQ(pop->awardPage, step.page);
        EXPECT_EQ(pop->pageControl->currentPage(), step.page);
    }
    ASSERT_TRUE(driver->fingerLift());
}

TEST_F(TopicGoodsTest, TapsInsideKeepItTapsOutsideCloseItAndTheRankingOpens) {
    Value opened;
    // This bare screen takes the ranking's place and keeps the data it was opened with. The lambda
    // holds a reference to opened, so that variable must live as long as the screen can be opened.
    ScreenRouter::registerScreen("topicRank", [&opened](const Value& data) {
        opened = data;
        return std::make_shared<kit::ViewController>();
    });
    open(Value{{"id", 7}});
    auto pop = tapPrizeRow();
    ASSERT_TRUE(pop);
    swipe(pop, -280);

    for (const auto& inside : std::vector<std::shared_ptr<kit::View>>{pop->prizeStrip, pop->awardLabel,
                                                                      pop->rulesLabel, pop->mainView}) {
        ASSERT_TRUE(driver->tap(inside));
        // The wait is long enough for a closing animation, so a pop-up that had started to close
        // would not pass as open.
        driver->advance(kOpening);
        EXPECT_TRUE(pop->isOpen()) << inside->className();
    }
    const kit::Rect panel = pop->mainView->frameInWindow();
    // Ten points above the panel's top edge is still on the pop-up's dark backdrop but no longer
    // on the panel.
    ASSERT_TRUE(driver->tapAt({panel.x + 10, panel.y - 10}));
    driver->advance(kOpening);
    EXPECT_TRUE(pop->hidden);
    EXPECT_FALSE(driver->canSee(*pop->checkRankbtn));

    // Opened again, it is the same pop-up on the same prize.
    EXPECT_EQ(tapPrizeRow(), pop);
    EXPECT_EQ(line(*pop), "奖品：车载吸尘器");
    EXPECT_EQ(pop->pageControl->currentPage(), 1);

    ASSERT_TRUE(driver->tap("查看排名"));
    driver->advance(kOpening);
    EXPECT_TRUE(pop->hidden);
    EXPECT_EQ(opened, (Value{{"id", 7}, {"title", "自驾318"}}));
    // The two are the topic's page and the ranking above it, so one tap pushed one screen.
    EXPECT_EQ(page->navigationController()->viewControllers().size(), 2U);
}

TEST_F(TopicGoodsTest, ThePageAndThePopUpInPictures) {
    // The state tag's orange comes from a picture, so the assets are in use before the page is
    // built.
    useAssets();
    open(Value{{"id", 7}});
    auto shot = picture("topic_page.png");
    ASSERT_TRUE(shot);
    auto row = page->noticeView();
    EXPECT_GT(testsupport::countLike(*shot, row->topTagLabel->frameInWindow(), kPrizeOrange, 40), 40)
        << "the prize tag on orange";
    EXPECT_GT(testsupport::countLike(*shot, row->topTitleLabel->frameInWindow(), {51, 51, 51}, 60), 20)
        << "the prize's name in dark text";

    auto pop = tapPrizeRow();
    ASSERT_TRUE(pop);
    // Moving to the second prize makes dot 1 the lit one and leaves dot 0 to stand for the others
    // below.
    swipe(pop, -280);
    shot = picture("topic_prizes.png");
    ASSERT_TRUE(shot);
    const kit::Rect panel = pop->mainView->frameInWindow();
    EXPECT_GT(testsupport::countLike(*shot, {panel.x, panel.maxY() - 40, panel.width, 30}, {255, 255, 255}, 4), 1000)
        << "a white panel";
    EXPECT_GT(testsupport::countLike(*shot, pop->checkRankbtn->titleLabel()->frameInWindow(), {0, 0, 0}, 80), 20);
    EXPECT_GT(testsupport::countLike(*shot, pop->awardBtn->frameInWindow(), kPrizeOrange, 40), 100)
        << "the state tag on its orange picture";
    ASSERT_EQ(pop->pageControl->dots().size(), 3U);
    EXPECT_GT(testsupport::countLike(*shot, pop->pageControl->dots()[1]->frameInWindow(), {255, 205, 52}, 10), 10)
        << "the current dot";
    EXPECT_GT(testsupport::countLike(*shot, pop->pageControl->dots()[0]->frameInWindow(), {170, 170, 170}, 10), 10)
        << "another dot";
    // Outside the panel the page shows darkened.
    EXPECT_LT(testsupport::pixelAt(*shot, {10, 400}).r, 200);
}

// The lit dot follows the page, however it changed: a tap on the dots, a swipe of the prizes.
TEST_F(TopicGoodsTest, TheLitDotFollowsThePageInThePicture) {
    open(Value{{"id", 7}});
    auto pop = tapPrizeRow();
    ASSERT_TRUE(pop);
    // Collects every dot that shows the lit colour, so comparing with a list of one also proves
    // that the other dots are unlit.
    const auto lit = [&](const std::string& name) {
        auto shot = picture(name);
        std::vector<int> lit;
        for (std::size_t i = 0; i < pop->pageControl->dots().size(); ++i) {
            const kit::Rect dot = pop->pageControl->dots()[i]->frameInWindow();
            if (testsupport::countLike(*shot, dot, {255, 205, 52}, 10) > 10) lit.push_back(int(i));
        }
        return lit;
    };
    EXPECT_EQ(lit("prizes_first.png"), std::vector<int>{0});
    // A finger right of the lit dot turns one page on.
    const kit::Rect dots = pop->pageControl->frameInWindow();
    // The tap lands at the far right, over the last dots, yet it turns a single page, from 0 to 1,
    // and does not jump to page 2.
    ASSERT_TRUE(driver->tapAt({dots.maxX() - 2, dots.midY()})) << driver->lastError();
    ASSERT_EQ(pop->pageControl->currentPage(), 1);
    EXPECT_EQ(lit("prizes_dot_tapped.png"), std::vector<int>{1});
    swipe(pop, -280);
    // The first swipe already reached the last page, so this one has to leave it there.
    swipe(pop, -280);
    ASSERT_EQ(pop->pageControl->currentPage(), 2);
    EXPECT_EQ(lit("prizes_swiped.png"), std::vector<int>{2});
}

TEST_F(TopicGoodsTest, ThePopUpShowsTheTopicAsItIsNow) {
    open(Value{{"id", 301}});
    auto first = tapPrizeRow();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pageControl->numberOfPages(), 5);
    swipe(first, -280);
    // The pop-up covers the page, so it has to be closed, and its animation finished, before the
    // row can be tapped again.
    first->dismiss();
    driver->advance(kOpening);

    // The same topic again keeps the pop-up and the prize in view.
    refresh();
    EXPECT_EQ(tapPrizeRow(), first);
    EXPECT_EQ(first->awardPage, 1);
    first->dismiss();
    driver->advance(kOpening);

    Value topic{{"id", 301},
                {"theme", "我的第一次自驾游"},
                {"prizecount", 2},
                {"postThemePrizes", prizeList(2, "保温杯")}};
    // Scripted before the refresh that fetches it. The topic keeps its id but now has two prizes
    // instead of five, which is enough to call for a new pop-up.
    backend().script(kGoodsDetail, Value{{"result", {{"status", 1}}}, {"postThemeDetail", topic}});
    refresh();
    auto now = tapPrizeRow();
    ASSERT_TRUE(now);
    EXPECT_NE(now, first);
    EXPECT_FALSE(first->superview()) << "the old pop-up left the page";
    EXPECT_EQ(now->pageControl->numberOfPages(), 2);
    EXPECT_EQ(line(*now), "奖品：保温杯");
    EXPECT_TRUE(driver->sees("获奖名额：2"));
}

// The pop-up built on its own from a topic dictionary, over a plain screen.
class TopicGoodsAloneTest : public testsupport::ClientTest {
protected:
    void TearDown() override {
        driver.reset();
        ClientTest::TearDown();
    }
    // Takes the topic by value because it fills in missing dates. A date that is present but blank
    // is left alone, which lets a test ask for blank ones. Each call replaces the driver and its
    // screen, so a test should finish with one pop-up before it makes the next.
    std::shared_ptr<TopicGoodsView> popUp(Value topic) {
        useAssets();
        auto host = std::make_shared<kit::ViewController>();
        driver = std::make_unique<kit::testing::Driver>(host);
        if (!topic.has("starttime")) topic["starttime"] = "2026-03-01 00:00:00";
        if (!topic.has("endtime")) topic["endtime"] = "2026-03-31 23:59:59";
        auto pop = TopicGoodsView::initWithFrame(host->view()->bounds(), TopicModel::initWithData(topic));
        host->view()->addSubview(pop);
        pop->show();
        driver->advance(kOpening);
        return pop;
    }
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(TopicGoodsAloneTest, TheRulesGrowThePanelAndMoveItsFoot) {
    const double line = kit::Font::system(13).lineHeight();
    struct Case {
        std::string rule;
        int lines;
    };
    for (const Case& c : std::vector<Case>{{"带话题发帖", 1}, {"一\n二\n三\n四\n五", 5}}) {
        SCOPED_TRACE(c.lines);
        auto pop = popUp(Value{{"rule", c.rule}, {"postThemePrizes", prizeList(1)}});
        const kit::Rect panel = pop->mainView->frame();
        // The panel is 297 points plus the height of the rules, so five lines add four line
        // heights over one. It stays centred, growing up and down alike, while the hint and the
        // button keep their distance from its foot.
        EXPECT_NEAR(panel.height, 297 + c.lines * line, 1);
        EXPECT_EQ(panel.center(), (kit::Point{375.0 / 2, 667.0 / 2}));
        EXPECT_EQ(pop->checkRankbtn->frame(), (kit::Rect{0, panel.height - 51, 280, 51}));
        auto hint = driver->find(kit::testing::Query::text("评论或评论点赞数越多，热度越高哦"));
        ASSERT_TRUE(hint);
        EXPECT_EQ(hint->frame().y, panel.height - 85);
        EXPECT_TRUE(driver->canSee(*pop->checkRankbtn));
    }
}

TEST_F(TopicGoodsAloneTest, StatesAndMissingValues) {
    // popUp adds its default start, so this topic starts and ends at the same moment, and the
    // state reads as ended.
    auto ended = popUp(Value{{"endtime", "2026-03-01 00:00:00"}, {"postThemePrizes", prizeList(2)}});
    EXPECT_EQ(ended->awardBtn->currentTitle(), "已结束");

    auto bare = popUp(Value{{"starttime", ""}, {"endtime", ""}, {"postThemePrizes", prizeList(1)}});
    EXPECT_EQ(bare->awardBtn->currentTitle(), "进行中");
    EXPECT_TRUE(driver->sees("活动时间："));
    EXPECT_TRUE(driver->sees("活动规则："));
    // The list holds one prize but the topic gives no prizecount, so the number shown comes from
    // that field and not from the length of the list.
    EXPECT_TRUE(driver->sees("获奖名额：0"));
}

TEST_F(TopicGoodsAloneTest, BadInput) {
    // No prizes, or no list: an empty line and a strip with nothing to page.
    for (const Value& prizes : {Value::array(), Value("none")}) {
        auto pop = popUp(Value{{"postThemePrizes", prizes}});
        EXPECT_FALSE(pop->awardModel);
        EXPECT_FALSE(pop->pageControl);
        EXPECT_EQ(pop->awardLabel->text(), "奖品：");
        // The drag's result is not checked, since there may be nothing to move. What counts is
        // that the page stays 0.
        driver->drag(pop->prizeStrip, {-300, 0});
        EXPECT_EQ(pop->awardPage, 0);
    }

    auto many = popUp(Value{{"postThemePrizes", prizeList(100)}});
    EXPECT_EQ(many->pageControl->numberOfPages(), 100);
    // Page 99 starts at 280 * 99 = 27720. Setting the offset directly must update the line and the
    // dots at once, with no finger involved.
    many->prizeStrip->setContentOffset({280 * 99, 0});
    EXPECT_EQ(many->awardLabel->text(), "奖品：奖品100");
    EXPECT_EQ(many->pageControl->currentPage(), 99);
    EXPECT_FALSE(driver->canSee(*many->pageControl)) << "dots past the panel's edges would not show the current one";
    pictureOf(*driver, "topic_prizes_many.png");

    auto longName = popUp(Value{{"postThemePrizes", prizeList(1, std::string(300, 'W'))}});
    // The name is capped at 208 points. The tag follows 5 points later at 229 and ends at 273.5,
    // still inside the 280 point panel.
    EXPECT_EQ(longName->awardLabel->frame().width, 208);
    EXPECT_EQ(longName->awardBtn->frame().x, 229);
    pictureOf(*driver, "topic_prizes_long_name.png");

    // Long rules scroll inside a panel that stays on the screen with its button.
    std::string rules;
    for (int i = 0; i < 2000; ++i) rules += "规";
    auto wordy = popUp(Value{{"rule", rules}, {"theme", "🚗自驾🚙"}, {"postThemePrizes", prizeList(1)}});
    const kit::Rect panel = wordy->mainView->frameInWindow();
    EXPECT_GE(panel.y, TopicGoodsView::kScreenMargin);
    EXPECT_LE(panel.maxY(), 667 - TopicGoodsView::kScreenMargin);
    // Text more than three times as tall as its view shows that the panel stopped growing and left
    // the rest to scrolling.
    EXPECT_GT(wordy->rulesView->contentSize().height, wordy->rulesView->frame().height * 3);
    ASSERT_TRUE(driver->scrollToBottom(wordy->rulesView));
    EXPECT_TRUE(driver->canSee(*wordy->checkRankbtn));
    EXPECT_TRUE(wordy->isOpen());
    auto shot = pictureOf(*driver, "topic_prizes_long_rules.png");
    ASSERT_TRUE(shot);
    EXPECT_GT(testsupport::countLike(*shot, wordy->checkRankbtn->titleLabel()->frameInWindow(), {0, 0, 0}, 80), 20)
        << "the button drawn on the screen";
}

}  // namespace topic_goods_test
}  // namespace client
