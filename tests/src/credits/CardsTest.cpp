// The achievement card and the sign-in card, shown in the pop-up controller
// as their callers do.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/ui/Window.h"
#include "src/credits/AchievementInfoCell.h"
#include "src/credits/AchievementInfoView.h"
#include "src/credits/SignInView.h"
#include "src/ui/AwardHook.h"
#include "src/ui/ColorExtensions.h"
#include "src/ui/PopupController.h"
#include "tests/src/credits/CreditsTest.h"

namespace client::credits_test {
namespace {

using kit::Value;

// Shows two cards over the root view in a PopupController and checks their rows, colours and
// closing. Level rows go through setDataSource and reloadData into the achievement card's table,
// whose cells are reused, and infoRow() reads them back. The sign-in card builds its subviews at
// its first layout, so its setters have an effect only after that. The achievement card's button
// closes through its delegate, here a Closer, while the sign-in card closes through hideSignInView
// or its cross.
const kit::Color kOrange = colorWithHexString("#ff8400", 1);
// Also the colour a reused cell must return to after it has shown an orange row.
const kit::Color kPlain = colorWithHexString("#333333", 1);

// Makes rows V1 to V<count>, of which the first orangeUpTo have status 1: levels(9, 2) marks V1
// and V2 and leaves V3 to V9 at 0.
Value levels(int count, int orangeUpTo) {
    Value rows = Value::array();
    for (int i = 0; i < count; ++i) {
        rows.push(Value{{"rank", "V" + std::to_string(i + 1)}, {"title", "称号" + std::to_string(i + 1)},
                        {"status", i < orangeUpTo ? 1 : 0}});
    }
    return rows;
}

// The achievement card's delegate: it counts the calls and closes the pop-up it holds. A null
// popup is allowed, and then only the count changes.
class Closer : public achievementDelegate {
public:
    void dismiss() override {
        ++told;
        if (popup) popup->dismiss();
    }
    std::shared_ptr<PopupController> popup;
    int told = 0;
};

class CardsTest : public CreditsTest {
protected:
    // The card is filled before it is shown. The pop-up needs the finished card, so the closer
    // gets it last, but still before anyone can tap the button.
    std::shared_ptr<AchievementInfoView> showInfo(const Value& rows, const std::string& url = "") {
        auto card = std::make_shared<AchievementInfoView>(kit::Rect{0, 0, 268, 385});
        card->delegate = closer;
        card->setImgWithUrl(url, "签到达人");
        card->setDataSource(rows);
        card->reloadData();
        // Replaces the pop-up of an earlier call, so the closer closes only the latest card.
        closer->popup = std::make_shared<PopupController>(card);
        closer->popup->showOver(*root->view());
        driver->settle();
        return card;
    }
    // Lays the table out first so that its cells exist. The result is null for a row that has no
    // cell at the moment, such as one scrolled out of sight.
    std::shared_ptr<AchievementInfoCell> infoRow(AchievementInfoView& card, int r) {
        card.table->layoutIfNeeded();
        return std::dynamic_pointer_cast<AchievementInfoCell>(card.table->cellForRow(kit::IndexPath::forRow(r, 0)));
    }
    // Searches the view tree by class name, so it tells whether either card is still on screen,
    // whoever holds a pointer to it.
    bool popupShown() const {
        return !driver->findIf([](kit::View& v) { return v.className() == "AchievementInfoView" ||
                                                         v.className() == "SignInView"; }).empty();
    }
    // The local pointer to the pop-up ends with this method, so a test closes the card through the
    // card itself. Settling lays the card out, so it is built on return.
    std::shared_ptr<SignInView> showSignIn() {
        auto card = std::dynamic_pointer_cast<SignInView>(AwardHook::makeSignInCard({0, 0, 300, 323}));
        auto popup = std::make_shared<PopupController>(card);
        popup->showOver(*root->view());
        driver->settle();
        return card;
    }
    // Cells are found by consecutive tags, k running from 0 to 5. Before the card is built there
    // is nothing to find and the result is null.
    std::shared_ptr<kit::Label> cell(SignInView& card, int k) {
        return std::dynamic_pointer_cast<kit::Label>(card.viewWithTag(SignInView::kFirstCellTag + k));
    }

    std::shared_ptr<Closer> closer = std::make_shared<Closer>();
};

TEST_F(CardsTest, TheAchievementCardMarksOrangeRowsAndResetsReusedOnes) {
    auto card = showInfo(levels(9, 2));
    EXPECT_EQ(card->frame().size(), (kit::Size{268, 385}));
    EXPECT_EQ(card->table->frame().height, 211);
    EXPECT_TRUE(driver->sees("等级"));
    EXPECT_TRUE(driver->sees("称号"));
    EXPECT_TRUE(driver->sees("签到达人"));
    EXPECT_EQ(card->imgView->image->name(), "co_pic_default");
    // Centred in the card's width: (268 - 50) / 2 = 109.
    EXPECT_EQ(card->imgView->frame(), (kit::Rect{109, 0, 50, 50}));
    auto first = infoRow(*card, 0);
    EXPECT_EQ(first->keyLab->text(), "V1");
    EXPECT_EQ(first->volueLab->text(), "称号1");
    EXPECT_EQ(first->keyLab->textColor, kOrange);
    EXPECT_EQ(first->volueLab->textColor, kOrange);
    EXPECT_EQ(infoRow(*card, 2)->keyLab->textColor, kPlain);
    // Row 7 lies below the visible part of the table, so it has no cell yet.
    EXPECT_FALSE(infoRow(*card, 7));

    // Nine levels scroll inside the card; the reused cells lose the orange.
    driver->scrollToBottom(card->table);
    auto last = infoRow(*card, 8);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->keyLab->text(), "V9");
    // Rows without a cell are skipped, since how many remain visible depends on the scroll
    // position. Those that are there must be plain, even if their cell was orange before.
    for (int r = 3; r < 9; ++r) {
        if (auto c = infoRow(*card, r)) {
            EXPECT_EQ(c->volueLab->textColor, kPlain) << r;
        }
    }
    EXPECT_EQ(card->frame().size(), (kit::Size{268, 385}));

    ASSERT_TRUE(driver->tap("知道了"));
    EXPECT_EQ(closer->told, 1);
    // Gives the closing time to finish before the tree is searched.
    driver->advance(0.3);
    EXPECT_FALSE(popupShown());
}

TEST_F(CardsTest, OnlyAStatusOfOneMarksALevelOrange) {
    // 2, 5 and -1 would turn orange if the rule were "not zero", and the first two also if it were
    // "above zero".
    const std::vector<std::pair<int, bool>> cases{{1, true}, {2, false}, {5, false}, {0, false}, {-1, false}};
    Value rows = Value::array();
    for (const auto& [status, orange] : cases) {
        rows.push(Value{{"rank", "V" + std::to_string(rows.size() + 1)}, {"title", "称号"}, {"status", status}});
    }
    auto card = showInfo(rows);
    for (std::size_t r = 0; r < cases.size(); ++r) {
        auto row = infoRow(*card, int(r));
        ASSERT_TRUE(row) << r;
        const kit::Color expected = cases[r].second ? kOrange : kPlain;
        EXPECT_EQ(row->keyLab->textColor, expected) << "status " << cases[r].first;
        EXPECT_EQ(row->volueLab->textColor, expected) << "status " << cases[r].first;
    }
}

TEST_F(CardsTest, AnEmptyCardWithoutADelegateStaysOnItsButton) {
    // A string in place of the array gives no rows, and an image that cannot be loaded leaves the
    // default picture.
    auto card = showInfo(Value("not a list"), "http://img.vantrel.test/none/missing.gif");
    // Done after showInfo, which needs the closer. This also drops the test's hold on the pop-up,
    // which must stay on screen without it.
    closer.reset();
    card->delegate.reset();
    EXPECT_EQ(card->table->numberOfRows(0), 0);
    EXPECT_EQ(card->imgView->image->name(), "co_pic_default");
    ASSERT_TRUE(driver->tap("知道了"));
    driver->advance(0.3);
    EXPECT_TRUE(popupShown());
    // A tap on the dimmed background closes it.
    ASSERT_TRUE(driver->tapAt({10, 30}));
    driver->advance(0.3);
    EXPECT_FALSE(popupShown());
}

TEST_F(CardsTest, TheSignInCardIndexRuleForEachDayOfTheStreak) {
    const Value experiences = Value::array({5, 8, 10, 12, 15, 20});
    // Day 0 has no cell to light, and day 7 goes past the six cells.
    for (int k = 0; k <= 7; ++k) {
        SCOPED_TRACE("day " + std::to_string(k));
        auto card = showSignIn();
        // As the callers drive it after a sign-in reply.
        card->setExpLabTextWithArr(experiences);
        // The first index greys every cell up to it, the second lights one. Day 3 gives 1 and 2:
        // cells 0 and 1 are grey, cell 2 is lit. Day 1 gives -1 and 0, so nothing is grey. From
        // day 6 on the indexes stay at 4 and 5, so the last cell remains lit.
        card->setExpLabelDisableWithIndex(k < 6 ? k - 2 : 4);
        card->setExpLabelhHighlightedWithIndex(k < 6 ? k - 1 : 5);
        card->dayLab()->setText("第" + std::to_string(k) + "天");
        driver->settle();
        const int lit = k < 6 ? k - 1 : 5;
        const int greyUpTo = k < 6 ? k - 2 : 4;
        for (int i = 0; i < SignInView::kCellCount; ++i) {
            auto c = cell(*card, i);
            ASSERT_TRUE(c);
            EXPECT_EQ(c->text(), experiences.at(std::size_t(i)).stringValue());
            // Comparing two truth values checks both directions: the lit cell has the colour and
            // every other cell does not.
            EXPECT_EQ(c->backgroundColor == kit::Color::rgb(247, 89, 88), i == lit) << i;
            EXPECT_EQ(c->textColor == kit::Color::white(), i == lit) << i;
            EXPECT_EQ(!c->enabled, i <= greyUpTo && i != lit) << i;
            // The lit cell has no visible border, greyed ones a grey border, and days still to
            // come a black one.
            const kit::Color border = i == lit ? kit::Color::clear()
                                      : i <= greyUpTo ? kit::Color::rgb(170, 170, 170)
                                                      : kit::Color::black();
            EXPECT_EQ(c->layer().borderColor, border) << i;
        }
        EXPECT_TRUE(driver->sees("第" + std::to_string(k) + "天"));
        // Takes this round's card away, so the next round's searches cannot find it.
        card->hideSignInView();
        driver->advance(0.3);
        EXPECT_FALSE(popupShown());
    }
}

TEST_F(CardsTest, TheSignInCardIsBuiltAtItsFirstLayoutOnly) {
    // Made without a pop-up, so no layout has run yet.
    auto card = std::dynamic_pointer_cast<SignInView>(AwardHook::makeSignInCard({0, 0, 300, 323}));
    ASSERT_TRUE(card);
    // Before any layout the setters change nothing and do not fail.
    card->setExpLabTextWithArr(Value::array({1, 2, 3}));
    card->setExpLabelDisableWithIndex(3);
    card->setExpLabelhHighlightedWithIndex(2);
    EXPECT_FALSE(card->dayLab());
    EXPECT_TRUE(card->subviews().empty());

    card->layoutIfNeeded();
    ASSERT_TRUE(card->isBuilt());
    const std::size_t built = card->subviews().size();
    // The six cells and five other views.
    EXPECT_EQ(built, 11u);
    EXPECT_EQ(cell(*card, 0)->text(), "");
    // expLab refers to the last cell, not to all six.
    EXPECT_EQ(card->expLab, cell(*card, 5));
    // The middle of the 300 wide card: (300 - 60) / 2 = 120.
    EXPECT_EQ(cell(*card, 4)->frame(), (kit::Rect{120, 247, 60, 25}));

    // Three values fill three cells; eight fill six.
    card->setExpLabTextWithArr(Value::array({1, 2, 3}));
    EXPECT_EQ(cell(*card, 2)->text(), "3");
    // Cells beyond the end of a short list keep their text, here still the empty one from
    // building.
    EXPECT_EQ(cell(*card, 3)->text(), "");
    card->setExpLabTextWithArr(Value::array({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(cell(*card, 5)->text(), "6");
    // -1 and 6 change nothing; 0 greys exactly one cell; lighting only adds.
    card->setExpLabelDisableWithIndex(-1);
    card->setExpLabelhHighlightedWithIndex(-1);
    card->setExpLabelhHighlightedWithIndex(6);
    // Checked before the next call, to show that -1 greyed nothing.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(cell(*card, i)->enabled);
    card->setExpLabelDisableWithIndex(0);
    EXPECT_FALSE(cell(*card, 0)->enabled);
    EXPECT_TRUE(cell(*card, 1)->enabled);
    // Lighting a cell does not put out the one lit before, so a card meant to show one lit day is
    // lit once.
    card->setExpLabelhHighlightedWithIndex(1);
    card->setExpLabelhHighlightedWithIndex(2);
    card->dayLab()->setText("第3天");

    // A second layout at another size keeps everything.
    card->setFrame({0, 0, 320, 323});
    card->layoutIfNeeded();
    EXPECT_EQ(card->subviews().size(), built);
    EXPECT_EQ(cell(*card, 5)->text(), "6");
    EXPECT_FALSE(cell(*card, 0)->enabled);
    EXPECT_EQ(cell(*card, 1)->backgroundColor, kit::Color::rgb(247, 89, 88));
    EXPECT_EQ(cell(*card, 2)->backgroundColor, kit::Color::rgb(247, 89, 88));
    EXPECT_EQ(card->dayLab()->text(), "第3天");
}

TEST_F(CardsTest, TheCloseCrossClosesTheSignInPopUp) {
    auto card = showSignIn();
    ASSERT_TRUE(card->isBuilt());
    EXPECT_TRUE(driver->sees("连续签到加经验值"));
    auto cross = driver->findIf([](kit::View& v) {
        auto image = dynamic_cast<kit::ImageView*>(&v);
        // An image view may have no image, so that is tested before its name is read.
        return image && image->image && image->image->name() == "us_signin__close";
    });
    // Must hold before front() is used, which an empty result does not allow.
    ASSERT_EQ(cross.size(), 1u);
    ASSERT_TRUE(driver->tap(cross.front()));
    driver->advance(0.3);
    EXPECT_FALSE(popupShown());
}

}  // namespace
}  // namespace client::credits_test
