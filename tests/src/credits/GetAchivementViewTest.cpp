// The award pop-up: the rule every caller shares, the layer over the whole
// window, where a tap closes it and where it does not, the one claim of
// "领取奖励" and what the claim's reply does to the unclaimed count.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/Window.h"
#include "src/credits/AchieveNoticeView.h"
#include "src/credits/GetAchivementView.h"
#include "src/ui/AwardHook.h"
#include "tests/src/credits/CreditsTest.h"

namespace client::credits_test {
namespace {

using kit::Value;

// The 签到达人 prize the stand-in has waiting for every user.
const Value kAwards{{"assets", 5},
                    {"experiences", 10},
                    {"achievementTitle", "签到达人"},
                    {"achievementDesc", "连续签到7天"},
                    {"achievementIcon", "http://img.vantrel.test/ach/2.png"},
                    {"achievementId", 2031},
                    {"actionType", 10}};

// Checks the award pop-up from the reply that opens it to the claim that settles it. A reply built
// by replyWith() goes through open() to AwardHook, which decides whether a layer is put on the
// window; popup() and card() then find it in the view tree again. Opening raises the stored
// unclaimed count by one, and a granted claim, sent as operation 8, 2, lowers it by one. Closing
// takes 0.3 seconds of the driver's clock and is reported to the shared listener, so tests advance
// the clock before they look at either.
Value replyWith(Value awards, Value status = 1) {
    Value reply{{"result", Value{{"status", 1}, {"reason", ""}}}, {"status", std::move(status)}};
    // A null value leaves the key out altogether, which is how the case without awards is made.
    if (!awards.isNull()) reply["awards"] = std::move(awards);
    return reply;
}

// Counts the close notices. The number keeps growing through a test, so a test that opens several
// pop-ups resets it or expects the sum.
class Listener : public GetAchivementViewDelegate {
public:
    void dismissView(kit::View*) override { ++told; }
    int told = 0;
};

class GetAchivementViewTest : public CreditsTest {
protected:
    // Matches by class name, which is what the static cast relies on. With two pop-ups stacked,
    // the first match is the upper one; the stacking test depends on that order.
    std::shared_ptr<GetAchivementView> popup() const {
        auto all = driver->findIf([](kit::View& v) { return v.className() == "GetAchivementView"; }, true);
        return all.empty() ? nullptr : std::static_pointer_cast<GetAchivementView>(all.front());
    }
    // Null while no pop-up is open, so tests that read through it must have opened one first.
    std::shared_ptr<AchieveNoticeView> card() const { return popup() ? popup()->card() : nullptr; }
    // Returns what the hook answered and waits in both cases, so a refused reply also has time to
    // show a pop-up by mistake.
    bool open(const Value& reply, std::shared_ptr<kit::View> from = nullptr) {
        const bool opened = AwardHook::showAchivement(from ? from : root->view(), reply, listener);
        driver->settle();
        // The card grows out of a point before a finger can take it.
        if (opened) driver->advance(0.3);
        return opened;
    }
    // A null target view means window coordinates, which is what tapAt() takes.
    kit::Point inWindow(const std::shared_ptr<kit::View>& v, kit::Point p) const { return v->convertPoint(p, nullptr); }

    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

// What counts is that the title key is there, not what it holds: an empty or null title opens the
// pop-up, a missing key does not. The status is compared by its numeric value, so the text "1"
// opens it just as the number does.
TEST_F(GetAchivementViewTest, TheRuleOpensOnStatusOneAndTheTitleKeyAlone) {
    struct Case {
        const char* name;
        Value reply;
        bool opens;
    };
    Value noTitle = kAwards;
    noTitle.erase("achievementTitle");
    Value emptyTitle = kAwards;
    emptyTitle["achievementTitle"] = "";
    Value nullTitle = kAwards;
    nullTitle["achievementTitle"] = Value();
    const std::vector<Case> cases = {
        {"a new achievement", replyWith(kAwards), true},
        {"no awards", replyWith(Value()), false},
        {"awards without the title key", replyWith(noTitle), false},
        {"an empty title counts", replyWith(emptyTitle), true},
        {"a null title counts", replyWith(nullTitle), true},
        {"status 0", replyWith(kAwards, 0), false},
        {"status -1", replyWith(kAwards, -1), false},
        {"status as text", replyWith(kAwards, "1"), true},
        {"awards not a dictionary", replyWith(Value("achievementTitle")), false},
        {"awards a list", replyWith(Value::array({kAwards})), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rule is asked directly and then through the real opening, so the two cannot drift
        // apart unnoticed.
        EXPECT_EQ(AwardHook::announcesAchievement(c.reply), c.opens);
        EXPECT_EQ(open(c.reply), c.opens);
        EXPECT_EQ(popup() != nullptr, c.opens);
        if (popup()) {
            // Each pop-up is closed before the next case, because one left over would make a
            // refused reply look as if it had opened.
            ASSERT_TRUE(driver->tap("暂不领取"));
            driver->advance(0.3);
            EXPECT_FALSE(popup());
        }
    }
}

TEST_F(GetAchivementViewTest, TheLayerCoversTheWholeWindowWhateverViewAndFrameAreGiven) {
    // A small view that is not even in the window.
    auto stray = std::make_shared<kit::View>(kit::Rect{40, 300, 20, 20});
    ASSERT_TRUE(open(replyWith(kAwards), stray));
    auto layer = popup();
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->superview(), std::static_pointer_cast<kit::View>(driver->window()));
    // The last subview is drawn on top and is hit first, so the layer lies above everything else
    // in the window.
    EXPECT_EQ(driver->window()->subviews().back(), std::static_pointer_cast<kit::View>(layer));
    EXPECT_EQ(layer->frame(), (kit::Rect{0, 0, 375, 667}));
    EXPECT_EQ(layer->dataDic, replyWith(kAwards));
    // Over the tab bar too: a touch there reaches the pop-up.
    auto hit = driver->window()->hitTest({30, 650});
    ASSERT_TRUE(hit);
    // The touch may land on a view inside the layer, so being a descendant is enough.
    EXPECT_TRUE(hit->isDescendantOf(layer.get()));

    // The card: 280 × 200 in the middle, the texts of the awards, dimmed to black 0.5.
    auto c = card();
    EXPECT_EQ(c->tag, GetAchivementView::kCardTag);
    // Centred in 375 × 667: (375 - 280) / 2 = 47.5 and (667 - 200) / 2 = 233.5.
    EXPECT_EQ(c->mainView->frameInWindow(), (kit::Rect{47.5, 233.5, 280, 200}));
    EXPECT_EQ(c->titleLabel->text(), "连续签到7天");
    EXPECT_EQ(c->awardnameLabel->text(), "签到达人");
    EXPECT_EQ(c->backgroundColor, kit::Color::black().withAlpha(0.5));
    // The identity transform shows that the growing has ended and the card stands at full size.
    EXPECT_TRUE(c->backView->transform().isIdentity());
    // The banner takes no touches itself, so a tap on it goes to whatever lies behind: the card,
    // or the dimmed area above the card.
    EXPECT_FALSE(c->bannerView->userInteractionEnabled);
    EXPECT_EQ(c->bannerView->image->name(), "us_alert_banner");
    // The banner's centre sits on the card's top edge, so one half overlaps the card and the other
    // sticks out above it.
    EXPECT_DOUBLE_EQ(c->bannerView->center().y, c->mainView->frame().y);

    // Opening counted one unclaimed achievement, and the file holds it.
    EXPECT_EQ(storedUnclaimed(), 1);
    EXPECT_EQ(CommunityFile::getUncatchedAchievementNumber(), 1);
}

TEST_F(GetAchivementViewTest, WhereATapClosesThePopUpAndWhereItDoesNot) {
    struct Case {
        const char* name;
        // A point in the card's main view, or in the window when off it.
        std::optional<kit::Point> onCard;
        std::optional<kit::Point> inWindow;
        bool closes;
    };
    // Every row fills exactly one of the two points. The banner appears twice because its two
    // halves behave differently: y = 10 lies within the card, y = -40 above it.
    const std::vector<Case> cases = {
        {"the white card", kit::Point{140, 120}, std::nullopt, false},
        {"the banner where it lies over the card", kit::Point{140, 10}, std::nullopt, false},
        {"the banner above the card", kit::Point{140, -40}, std::nullopt, true},
        {"the dimmed area", std::nullopt, kit::Point{20, 100}, true},
        {"the dimmed area over the tab bar", std::nullopt, kit::Point{300, 650}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The listener is shared by all rows, so the count starts again for each.
        listener->told = 0;
        ASSERT_TRUE(open(replyWith(kAwards)));
        auto layer = popup();
        // With the card at (47.5, 233.5), the card point (140, -40) becomes (187.5, 193.5) in the
        // window.
        const kit::Point at = c.onCard ? inWindow(card()->mainView, *c.onCard) : *c.inWindow;
        ASSERT_TRUE(driver->tapAt(at)) << driver->lastError();
        // The two steps enclose the closing time: after 0.29 seconds the pop-up is still there and
        // nobody was told, after 0.31 both have changed.
        driver->advance(0.29);
        EXPECT_EQ(listener->told, 0);
        EXPECT_TRUE(popup());
        driver->advance(0.02);
        EXPECT_EQ(listener->told, c.closes ? 1 : 0);
        EXPECT_EQ(popup() != nullptr, !c.closes);
        if (!c.closes) {
            ASSERT_TRUE(driver->tap("暂不领取"));
            driver->advance(0.3);
            EXPECT_EQ(listener->told, 1);
        }
        EXPECT_FALSE(popup());
    }
    // Nothing was claimed: every opening is still counted.
    EXPECT_EQ(received(8, 2), 0);
    // Five rows, five openings, and closing without a claim takes nothing off the count.
    EXPECT_EQ(storedUnclaimed(), 5);
}

TEST_F(GetAchivementViewTest, TheClockAloneNeverClosesIt) {
    ASSERT_TRUE(open(replyWith(kAwards)));
    // Ten minutes on the driver's clock; no time is really spent waiting.
    driver->advance(600);
    EXPECT_TRUE(popup());
    EXPECT_EQ(listener->told, 0);
}

TEST_F(GetAchivementViewTest, ADoubleClaimTapSendsOneClaimAndTheGrantLowersTheCount) {
    ASSERT_TRUE(open(replyWith(kAwards)));
    EXPECT_EQ(storedUnclaimed(), 1);
    // Held in a variable because card() turns null once the pop-up has closed, and the second tap
    // has to aim at the same button.
    auto button = card()->certainBtn;
    ASSERT_TRUE(driver->tap(button));
    // The result is left unchecked: whether this tap still lands does not matter, only that it
    // sends no second claim.
    driver->tap(button);
    driver->advance(0.3);
    EXPECT_FALSE(popup());
    EXPECT_EQ(listener->told, 1);
    ASSERT_TRUE(driver->waitUntil([&] { return storedUnclaimed() == 0; }));
    // Gives a second claim time to arrive before the requests are counted.
    driver->advance(1);
    EXPECT_EQ(received(8, 2), 1);
    // Both the id and the action type are taken from the awards that opened the pop-up.
    EXPECT_EQ(lastReceived(8, 2), (Value{{"op_type", 2}, {"action_type", 10}, {"aid", 2031}}));
    EXPECT_TRUE(driver->sees("托凡币+50")) << driver->tree();

    // The same award again: refused, and the count keeps the new opening.
    ASSERT_TRUE(open(replyWith(kAwards)));
    ASSERT_TRUE(driver->tap("领取奖励"));
    ASSERT_TRUE(driver->waitUntil([] { return kit::ProgressHUD::status() == "领取失败"; }));
    // The new opening raised the count from 0 to 1, and the refusal leaves it there.
    EXPECT_EQ(storedUnclaimed(), 1);
    driver->advance(0.3);
    // The pop-up closes after a claim even when the claim is refused, so this second one is
    // reported too.
    EXPECT_EQ(listener->told, 2);
}

TEST_F(GetAchivementViewTest, AGrantWithoutPrizesLowersTheCountWithoutAToast) {
    // The claim is granted, but the reply names no prizes. The pop-up's own awards still list
    // some, so the missing toast shows that its text depends on the claim's reply.
    backend().script({"experiences_scores", 8, 2}, Value{{"result", Value{{"status", 1}}}, {"status", 1}});
    // One achievement is already unclaimed, so the count goes 1, 2, 1. Starting from 0 could not
    // tell lowering by one from setting to zero.
    CommunityFile::addAchievement();
    ASSERT_TRUE(open(replyWith(kAwards)));
    EXPECT_EQ(storedUnclaimed(), 2);
    ASSERT_TRUE(driver->tap("领取奖励"));
    ASSERT_TRUE(driver->waitUntil([&] { return storedUnclaimed() == 1; }));
    driver->advance(1);
    EXPECT_TRUE(driver->findIf([](kit::View& v) { return v.className() == "KexToast"; }, true).empty());
}

TEST_F(GetAchivementViewTest, AwardValuesOfTheWrongTypeShowAndClaimTheNearestSoundValues) {
    struct Case {
        const char* name;
        Value id;
        Value type;
        Value title;
        std::int64_t sentId;
        std::int64_t sentType;
        std::string shownTitle;
    };
    // Text gives its leading digits, so "12abc" is sent as 12, while nulls, lists and dictionaries
    // become 0 or an empty title. The large numbers must survive whole: 8589934593 is 2^33 + 1 and
    // would shrink to 1 if cut to 32 bits, and 4294967300 is 2^32 + 4 and would shrink to 4.
    const std::vector<Case> cases = {
        {"digits then text", "12abc", "4x", "分享之星", 12, 4, "分享之星"},
        {"nulls", Value(), Value(), Value(), 0, 0, ""},
        {"beyond 32 bits", Value(std::int64_t(8589934593)), Value(std::int64_t(4294967300)), 42, 8589934593,
         4294967300, "42"},
        {"a list and a dictionary", Value::array({1}), Value::dict(), Value::array(), 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Value awards{{"achievementTitle", c.title}, {"achievementId", c.id}, {"actionType", c.type},
                     {"achievementIcon", Value()}, {"achievementDesc", 3.5}};
        ASSERT_TRUE(open(replyWith(awards)));
        EXPECT_EQ(card()->awardnameLabel->text(), c.shownTitle);
        // The wait below looks for exactly one claim, so the claims of earlier rows must be
        // cleared first.
        backend().clearRequests();
        ASSERT_TRUE(driver->tap("领取奖励"));
        ASSERT_TRUE(driver->waitUntil([&] { return received(8, 2) == 1; }));
        EXPECT_EQ(lastReceived(8, 2), (Value{{"op_type", 2}, {"action_type", c.sentType}, {"aid", c.sentId}}));
        driver->advance(0.3);
        EXPECT_FALSE(popup());
    }
}

// Neither a source view nor a delegate is passed, so the layer has to find the window by itself
// and close with nobody to tell.
TEST_F(GetAchivementViewTest, APopUpWithoutADelegateClosesSilentlyAndTwoStack) {
    ASSERT_TRUE(AwardHook::showAchivement(nullptr, replyWith(kAwards)));
    Value second = kAwards;
    second["achievementTitle"] = "评论达人";
    ASSERT_TRUE(AwardHook::showAchivement(nullptr, replyWith(second)));
    driver->settle();
    EXPECT_EQ(card()->awardnameLabel->text(), "评论达人");
    // The count follows openings, so two pop-ups on screen at once count as two.
    EXPECT_EQ(storedUnclaimed(), 2);
    // The card grows out of a point before a finger can take it.
    driver->advance(0.3);
    ASSERT_TRUE(driver->tap("暂不领取")) << driver->lastError();
    driver->advance(0.3);
    // Closing the upper pop-up must leave the lower one in place and usable.
    ASSERT_TRUE(popup());
    EXPECT_EQ(card()->awardnameLabel->text(), "签到达人");
    ASSERT_TRUE(driver->tap("暂不领取"));
    driver->advance(0.3);
    EXPECT_FALSE(popup());
}

}  // namespace
}  // namespace client::credits_test
