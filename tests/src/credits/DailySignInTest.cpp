// The shared daily sign-in behind a screen's "签到" button, wired as the
// tabs wire it, against the stand-in's day-by-day streak: the reward toast,
// the card of the streak's days, the award pop-up on the third day, the card
// again from what the phone stored, refusals and replies that lack parts.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/UserDefaults.h"
#include "kit/ui/Button.h"
#include "kit/ui/Toast.h"
#include "kit/ui/TableView.h"
#include "src/credits/AchievementCell.h"
#include "src/credits/AchievementManagerController.h"
#include "src/credits/GetAchivementView.h"
#include "src/credits/SignInView.h"
#include "src/session/DailySignIn.h"
#include "src/ui/AwardHook.h"
#include "src/ui/PopupController.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/WeakSelf.h"
#include "tests/src/credits/CreditsTest.h"

namespace client::credits_test {
namespace {

using kit::Value;

constexpr double kDay = 24 * 60 * 60;

// A screen with a "签到" button: already signed in today shows the history.
class SignInHost : public kit::ViewController {
public:
    void viewDidLoad() override {
        kit::ViewController::viewDidLoad();
        signIn = std::make_shared<DailySignIn>(weak_from_this());
        auto button = std::make_shared<kit::Button>(kit::Button::Type::Custom);
        button->setFrame({300, 80, 53, 44});
        button->setTitle("签到");
        std::weak_ptr<DailySignIn> weak = signIn;
        button->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
            auto flow = weak.lock();
            if (!flow) return;
            flow->start([weak] {
                if (auto f = weak.lock()) f->showSign_inHistroy();
            });
        });
        view()->addSubview(button);
    }
    std::shared_ptr<DailySignIn> signIn;
};

class DailySignInTest : public CreditsTest {
protected:
    void SetUp() override {
        CreditsTest::SetUp();
        host = std::make_shared<SignInHost>();
        nav->pushViewController(host, false);
        driver->settle();
        kit::Toast::reset();
    }
    void TearDown() override {
        host.reset();
        CreditsTest::TearDown();
    }

    // Taps "签到" and waits for the replies.
    void tapSignIn() {
        ASSERT_TRUE(driver->tap("签到"));
        ASSERT_TRUE(driver->waitUntil([&] { return !host->signIn->busy(); }));
        // Long enough for a reward toast to carry its text.
        driver->advance(0.5);
    }
    std::shared_ptr<SignInView> shownCard() const {
        auto card = std::dynamic_pointer_cast<SignInView>(host->signIn->signinView());
        return card && card->window() ? card : nullptr;
    }
    // The cells greyed and the cell lit, as a person reads the card.
    static std::string cellsOf(SignInView& card) {
        std::string out;
        for (int i = 0; i < SignInView::kCellCount; ++i) {
            auto c = std::dynamic_pointer_cast<kit::Label>(card.viewWithTag(SignInView::kFirstCellTag + i));
            if (!c) return "no cells";
            out += c->backgroundColor == kit::Color::rgb(247, 89, 88) ? 'T' : !c->enabled ? 'x' : '.';
        }
        return out;
    }
    // A tap beside the card closes it.
    void closeCard() {
        ASSERT_TRUE(driver->tapAt({10, 30}));
        driver->advance(0.5);
        ASSERT_FALSE(shownCard());
    }
    std::shared_ptr<GetAchivementView> awardPopup() const { return driver->first<GetAchivementView>(); }
    static Value stored(const std::string& suffix) {
        return kit::UserDefaults::standard().get(std::string(kUid) + suffix);
    }
    void nextDay() { driver->advance(kDay); }

    std::shared_ptr<SignInHost> host;
};

TEST_F(DailySignInTest, ThreeDaysInARowGrowTheStreakAndTheThirdEarnsTheAward) {
    struct Day {
        const char* toast;
        const char* dayText;
        const char* historyText;
        const char* cells;
    };
    const Day days[] = {
        {"成功签到，经验值增加5", "第1天", "您已累计签到1天", "T....."},
        {"成功签到，经验值增加8", "第2天", "您已累计签到2天", "xT...."},
    };
    for (const Day& d : days) {
        SCOPED_TRACE(d.dayText);
        tapSignIn();
        EXPECT_TRUE(driver->sees(d.toast));
        auto card = shownCard();
        ASSERT_TRUE(card);
        EXPECT_TRUE(driver->sees(d.dayText));
        EXPECT_EQ(cellsOf(*card), d.cells);
        // The card sits where the flow puts it, not centred by the pop-up.
        EXPECT_EQ(card->frame(), DailySignIn::cardFrame(375, 667));
        closeCard();

        // The same day again: the state says done, the card comes from the phone.
        tapSignIn();
        card = shownCard();
        ASSERT_TRUE(card);
        EXPECT_EQ(card->dayLab()->text(), d.historyText);
        EXPECT_EQ(card->dayLab()->textColor, kit::Color::rgb(115, 188, 90));
        EXPECT_EQ(cellsOf(*card), d.cells);
        closeCard();
        nextDay();
    }
    EXPECT_EQ(stored("_Exp"), Value::array({5, 8, 10, 12, 15, 18}));
    EXPECT_EQ(stored("_Index").integerValue(), 2);

    // Day three: the award pop-up first, the card only once it closes.
    tapSignIn();
    EXPECT_TRUE(driver->sees("成功签到，经验值增加10"));
    ASSERT_TRUE(awardPopup());
    EXPECT_TRUE(driver->sees("签到达人"));
    EXPECT_FALSE(shownCard());
    ASSERT_TRUE(driver->tap("暂不领取"));
    driver->advance(0.5);
    EXPECT_FALSE(awardPopup());
    auto card = shownCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->dayLab()->text(), "您已累计签到3天");
    EXPECT_EQ(cellsOf(*card), "xxT...");
    EXPECT_EQ(stored("_Index").integerValue(), 3);

    // Two sign-ins a day are refused by the service itself.
    int signIns = 0;
    for (const auto& r : backend().requests()) signIns += r.funid == 1 && r.data["op_type"].intValue() == 10;
    EXPECT_EQ(signIns, 3);
    EXPECT_EQ(received(13, 0), 5);
}

TEST_F(DailySignInTest, ABreakInTheDaysStartsTheStreakAgain) {
    tapSignIn();
    closeCard();
    nextDay();
    nextDay();
    tapSignIn();
    EXPECT_EQ(stored("_Index").integerValue(), 1);
    EXPECT_TRUE(driver->sees("第1天"));
}

TEST_F(DailySignInTest, OnlyOneSignInIsOutAtATime) {
    backend().injectFault(backend::Operation("experiences_scores", 1, 10), backend::Fault::hold(),
                          backend::Times::Once);
    ASSERT_TRUE(driver->tap("签到"));
    ASSERT_TRUE(driver->waitUntil([&] { return received(1, 10) == 1; }));
    // Taps while the sign-in is out send nothing.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(driver->tap("签到"));
    driver->settle();
    backend().releaseHeld();
    ASSERT_TRUE(driver->waitUntil([&] { return !host->signIn->busy(); }));
    driver->settle();
    EXPECT_EQ(received(13, 0), 1);
    EXPECT_EQ(received(1, 10), 1);
    EXPECT_TRUE(shownCard());
    // Once answered, the button works again (the day is done now).
    closeCard();
    tapSignIn();
    EXPECT_EQ(received(13, 0), 2);
    EXPECT_EQ(received(1, 10), 1);
}

TEST_F(DailySignInTest, RefusalsAndFailuresStoreNothing) {
    struct Case {
        const char* name;
        std::function<void(backend::BackendServer&)> arrange;
        const char* toast;
    };
    const backend::Operation signInOp("experiences_scores", 1, 10);
    const Case cases[] = {
        {"transport", [&](backend::BackendServer& b) { b.injectFault(signInOp, backend::Fault::http500(), backend::Times::Once); },
         nullptr},
        {"refused", [&](backend::BackendServer& b) {
             b.script(signInOp, Value{{"result", Value{{"status", 1}}}, {"status", 0}, {"message", "签到失败了"}});
         }, "签到失败"},
        {"server error", [&](backend::BackendServer& b) { b.injectFault(signInOp, backend::Fault::resultStatus(-1), backend::Times::Once); },
         "签到失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(backend());
        tapSignIn();
        const auto toasts = kit::Toast::history();
        if (c.toast) {
            EXPECT_EQ(toasts, std::vector<std::string>{c.toast});
        } else {
            EXPECT_TRUE(toasts.empty()) << toasts.front();
        }
        EXPECT_FALSE(shownCard());
        EXPECT_TRUE(stored("_Exp").isNull());
        EXPECT_TRUE(stored("_Index").isNull());
        kit::Toast::reset();
        // The service may have counted the day all the same.
        nextDay();
    }
    // With nothing stored the history has nothing to show.
    host->signIn->showSign_inHistroy();
    EXPECT_EQ(kit::Toast::history(), std::vector<std::string>{"暂时无法查看签到记录"});
    EXPECT_FALSE(shownCard());
}

TEST_F(DailySignInTest, RepliesMissingPartsKeepTheStoredStreak) {
    tapSignIn();
    closeCard();
    const Value days = stored("_Exp");
    ASSERT_EQ(days.size(), 6u);
    struct Case {
        const char* name;
        Value awards;
        const char* toast;
        const char* dayText;
        const char* cells;
    };
    const Case cases[] = {
        {"no award_tips", Value{{"keep_times", 2}, {"experiences", 8}}, "成功签到，经验值增加8", "第2天", "xT...."},
        {"null experiences", Value{{"keep_times", 4}, {"experiences", Value()}}, "成功签到，经验值增加0", "第4天",
         "xxxT.."},
        {"keep_times text", Value{{"keep_times", "abc"}}, "成功签到，经验值增加0", "第abc天", "......"},
        {"keep_times negative", Value{{"keep_times", -7}}, "成功签到，经验值增加0", "第-7天", "......"},
        {"keep_times huge", Value{{"keep_times", "99999999999999999999"}}, "成功签到，经验值增加0",
         "第99999999999999999999天", "xxxxxT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend().script(backend::Operation("experiences_scores", 13), Value{{"result", Value{{"status", 1}}}});
        backend().script(backend::Operation("experiences_scores", 1, 10),
                         Value{{"result", Value{{"status", 1}}}, {"status", 1}, {"awards", c.awards}});
        tapSignIn();
        EXPECT_TRUE(driver->sees(c.toast));
        auto card = shownCard();
        ASSERT_TRUE(card);
        EXPECT_EQ(card->dayLab()->text(), c.dayText);
        EXPECT_EQ(cellsOf(*card), c.cells);
        closeCard();
        // Without the days the streak from before stays whole.
        EXPECT_EQ(stored("_Exp"), days);
        EXPECT_EQ(stored("_Index").integerValue(), 1);
    }
    // A day value that is null is kept as 0 (the phone's store holds no null).
    backend().script(backend::Operation("experiences_scores", 13), Value{{"result", Value{{"status", 1}}}});
    backend().script(backend::Operation("experiences_scores", 1, 10),
                     Value{{"result", Value{{"status", 1}}},
                           {"status", 1},
                           {"awards", Value{{"keep_times", 2}, {"award_tips", Value::array({Value{{"experiences", 3}},
                                                                                             Value::dict()})}}}});
    tapSignIn();
    EXPECT_EQ(stored("_Exp"), Value::array({3, 0}));
    EXPECT_EQ(stored("_Index").integerValue(), 2);
}

TEST_F(DailySignInTest, TheIndexRuleForEveryStreakLength) {
    const std::vector<std::pair<std::int64_t, std::string>> rule = {
        {-5, "......"}, {0, "......"}, {1, "T....."}, {2, "xT...."}, {3, "xxT..."}, {4, "xxxT.."},
        {5, "xxxxT."},  {6, "xxxxxT"}, {7, "xxxxxT"}, {INT64_MIN, "......"}, {INT64_MAX, "xxxxxT"},
    };
    for (const auto& [k, cells] : rule) {
        SCOPED_TRACE(k);
        auto card = std::dynamic_pointer_cast<SignInView>(AwardHook::makeSignInCard({0, 0, 300, 323}));
        ASSERT_TRUE(card);
        card->layoutIfNeeded();
        DailySignIn::applyIndexRule(*card, k);
        EXPECT_EQ(cellsOf(*card), cells);
    }
}

// An account the growth seed does not list starts as a new one does: its
// third day in a row earns 签到达人, and once the award is claimed its row
// on the titles screen shows the level claimed and the days the next level
// still needs, counted from its streak day by day.
TEST_F(DailySignInTest, AClaimedSignInAwardShowsItsLevelAndTheDaysLeft) {
    Users::updateSignInRecord(Value{{"user_info", Value{{"uid", "10089"}}}});
    for (int day = 1; day <= 2; ++day) {
        tapSignIn();
        closeCard();
        nextDay();
    }
    tapSignIn();
    ASSERT_TRUE(awardPopup());
    ASSERT_TRUE(driver->tap("领取奖励"));
    ASSERT_TRUE(driver->waitUntil([&] { return received(8, 2) == 1 && !kit::ProgressHUD::isVisible(); }));
    driver->advance(2);
    // The streak's card comes once the award's card is gone.
    closeCard();

    struct Figures {
        const char* total;
        const char* need;
        const char* task;
        double progress;
    };
    const auto rowAfter = [&](const Figures& f) {
        auto screen = std::dynamic_pointer_cast<AchievementManagerController>(
            ScreenRouter::make("achievementTitles", "", Value::dict()));
        ASSERT_TRUE(screen);
        nav->pushViewController(screen, false);
        driver->settle();
        ASSERT_TRUE(driver->waitUntil([&] { return screen->modelArray.size() == 7; }));
        screen->table->layoutIfNeeded();
        auto row = std::dynamic_pointer_cast<AchievementCell>(screen->table->cellForRow(kit::IndexPath::forRow(0, 1)));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->achivementNameLabel->text(), "签到达人");
        EXPECT_EQ(row->rankLabel->text(), "V1");
        EXPECT_EQ(row->totalLabel->text(), f.total);
        EXPECT_EQ(row->needLabel->text(), f.need);
        EXPECT_EQ(row->taskLabel->text(), f.task);
        EXPECT_DOUBLE_EQ(row->progressView->progress(), f.progress);
        nav->popViewController(false);
        driver->settle();
    };
    rowAfter({"签到达人 V1", "还差2天", "连续签到5天", 0.6});
    // The next day's sign-in brings the next level a day closer.
    nextDay();
    tapSignIn();
    closeCard();
    rowAfter({"签到达人 V1", "还差1天", "连续签到5天", 0.8});
}

}  // namespace
}  // namespace client::credits_test
