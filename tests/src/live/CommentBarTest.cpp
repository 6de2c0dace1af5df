// The comment bar on its own: riding on the keyboard, the length cut, the
// send button's two faces, the bullet switch, and what closing posts.

#include <gtest/gtest.h>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/testing/Driver.h"
#include "kit/ui/InputArea.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"
#include "src/live/DanmuInputBar.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace {

class CommentBarTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        // The screen underneath is an empty controller, since the bar rides on the keyboard and
        // needs nothing from a room.
        driver = std::make_unique<kit::testing::Driver>(std::make_shared<kit::ViewController>());
        driver->settle();
        // Collects what closing the bar posts: the text left unsent, or null once the text has
        // been sent.
        hides = kit::NotificationCenter::defaultCenter().addObserver(
            DanmuInputBar::kKeyBoardHide, [this](const kit::Notification& n) { posted.push_back(n.object); });
    }
    void TearDown() override {
        driver.reset();
        ClientTest::TearDown();
    }
    // Opens the bar with the given text and records what it sends together with the state of the
    // bullet switch. The bar is a shared view, so a test that opens it twice sees what the first
    // opening left behind.
    std::shared_ptr<DanmuInputBar> open(const std::string& content = "") {
        DanmuInputBar::showKeyboardConfige([content](DanmuInputOptions& o) { o.content = content; },
                                           [this](const std::string& text, bool barrage) {
                                               sent.emplace_back(text, barrage);
                                           });
        // The bar's field takes the typing once the keyboard is up.
        kit::RunLoop::main().advance(kit::Keyboard::animationDuration);
        driver->settle();
        return DanmuInputBar::sharedView();
    }

    std::unique_ptr<kit::testing::Driver> driver;
    kit::ObserverToken hides;
    std::vector<kit::Value> posted;
    std::vector<std::pair<std::string, bool>> sent;
};

TEST_F(CommentBarTest, TheBarRidesOnTheKeyboardAndTypingGoesIntoIt) {
    auto bar = open();
    EXPECT_TRUE(kit::Keyboard::isVisible());
    EXPECT_EQ(kit::InputArea::accessoryView(), bar->toolbar);
    EXPECT_TRUE(bar->inputView->isFirstResponder());
    // The same button cancels while the field is blank and sends once there is text.
    EXPECT_EQ(bar->BtnSave->currentTitle(), "取消");
    ASSERT_TRUE(driver->type(bar->inputView, "好"));
    EXPECT_EQ(bar->BtnSave->currentTitle(), "发送");
    EXPECT_EQ(bar->BtnSave->currentTitleColor(), kit::Color::rgb(51, 51, 51));
    bar->inputView->userPressReturn();
    // The switch was not touched, so the comment goes out as a plain one.
    EXPECT_EQ(sent, (std::vector<std::pair<std::string, bool>>{{"好", false}}));
    EXPECT_FALSE(bar->isOpen());
    EXPECT_FALSE(kit::Keyboard::isVisible());
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_TRUE(posted[0].isNull());
}

TEST_F(CommentBarTest, TheTextIsCutToThirtyUnitsWithoutSplittingAPair) {
    // The limit is counted in UTF-16 units, not bytes or characters. An emoji is two units: after
    // 29 letters it would end at 31, and cutting at 30 would halve it, so it goes as a whole and
    // 29 remain. After 28 letters it ends exactly at 30 and stays. The two Chinese characters
    // count one each, leaving room for 28 marks.
    struct Case {
        std::string pasted;
        std::string kept;
    } cases[] = {
        {std::string(40, 'a'), std::string(30, 'a')},
        {std::string(29, 'b') + "😀", std::string(29, 'b')},
        {std::string(28, 'c') + "😀", std::string(28, 'c') + "😀"},
        {"路况" + std::string(40, '!'), "路况" + std::string(28, '!')},
    };
    auto bar = open();
    for (const Case& c : cases) {
        // Pasting adds to what is there, so the previous case has to be cleared first.
        driver->clearText(bar->inputView);
        ASSERT_TRUE(driver->paste(bar->inputView, c.pasted));
        EXPECT_EQ(bar->inputView->text(), c.kept);
    }
}

TEST_F(CommentBarTest, BlankTextOnlyCloses) {
    auto bar = open();
    // Spaces alone count as no text: the button stays on cancel, and return closes the bar without
    // calling the send callback.
    ASSERT_TRUE(driver->type(bar->inputView, "   "));
    EXPECT_EQ(bar->BtnSave->currentTitle(), "取消");
    bar->inputView->userPressReturn();
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(bar->isOpen());
}

TEST_F(CommentBarTest, TheSwitchSurvivesATapBesideTheBarAndASendResetsIt) {
    auto bar = open();
    ASSERT_TRUE(driver->tap(bar->stateBtn));
    ASSERT_TRUE(driver->type(bar->inputView, "半句"));
    // A point outside the bar. The tap closes it, and the half-written text travels in the
    // notification so that it can be passed back in at the next opening.
    ASSERT_TRUE(driver->tapAt({180, 100}));
    EXPECT_FALSE(bar->isOpen());
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], kit::Value("半句"));

    // The text is back because it is handed in again, while the switch is still on because the bar
    // itself kept it.
    bar = open("半句");
    EXPECT_EQ(bar->inputView->text(), "半句");
    EXPECT_TRUE(bar->stateBtn->isSelected());
    EXPECT_EQ(bar->stateImg->image->name(), "di_barrage_selected");
    // Opened with text: sends it before any typing.
    ASSERT_TRUE(driver->tap(bar->BtnSave));
    EXPECT_EQ(sent, (std::vector<std::pair<std::string, bool>>{{"半句", true}}));
    // Sending is what clears the switch, the image along with it; closing without sending left
    // both alone.
    EXPECT_FALSE(bar->stateBtn->isSelected());
    EXPECT_EQ(bar->stateImg->image->name(), "di_barrage_unselected");

    // Opened with no text, the field must be empty and not show what was sent before, and the
    // switch stays off.
    bar = open();
    EXPECT_EQ(bar->inputView->text(), "");
    EXPECT_FALSE(bar->stateBtn->isSelected());
}

}  // namespace
}  // namespace client
