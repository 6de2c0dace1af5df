/*
 * Follows what stands at the bottom of the window while text is edited: the keys or a view in
 * their place, with an accessory bar on top. The fixture turns keyboard notifications into short
 * strings, and the tests compare the whole list after each change of first responder or input
 * view, then check where the views ended up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/testing/ScreenTree.h"
#include "kit/ui/InputArea.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Window.h"
#include "tests/kit/ui/UITest.h"

namespace kit {
namespace {

// A chat bar's way of raising the keyboard: a hidden field whose accessory is
// the bar, and the bar's own text view taking over once it is up.
class InputAreaTest : public testsupport::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        window = std::make_shared<Window>();
        window->makeKeyAndVisible();
        hiddenField = std::make_shared<TextField>(Rect{0, 0, 0, 0});
        window->addSubview(hiddenField);
        bar = std::make_shared<View>(Rect{0, 0, 375, 40});
        barText = std::make_shared<TextView>(Rect{10, 5, 300, 30});
        bar->addSubview(barText);
        hiddenField->inputAccessoryView = bar;
        for (const char* name : {Keyboard::willShowNotification, Keyboard::willHideNotification,
                                 Keyboard::willChangeFrameNotification}) {
            std::string n = name;
            tokens.push_back(NotificationCenter::defaultCenter().addObserver(name, [this, n](const Notification& note) {
                // An event reads as the name without its common beginning, then the top and the
                // height of the end frame, as in "WillShow 369 298".
                events.push_back(n.substr(std::string("kit.keyboard").size()) + " " +
                                 std::to_string(int(Keyboard::frameEnd(note).y)) + " " +
                                 std::to_string(int(Keyboard::frameEnd(note).height)));
            }));
        }
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<TextField> hiddenField;
    std::shared_ptr<View> bar;
    std::shared_ptr<TextView> barText;
    std::vector<std::string> events;
    std::vector<ObserverToken> tokens;
};

TEST_F(InputAreaTest, TheAccessoryRidesOnTheKeysAndStaysWhileAViewInsideItEdits) {
    ASSERT_TRUE(hiddenField->becomeFirstResponder());
    // 667 - 258 keys - 40 bar.
    EXPECT_EQ(events, (std::vector<std::string>{"WillShow 369 298", "WillChangeFrame 369 298"}));
    ASSERT_TRUE(bar->window());
    EXPECT_EQ(bar->frameInWindow(), (Rect{0, 369, 375, 40}));

    events.clear();
    ASSERT_TRUE(barText->userTap());
    EXPECT_TRUE(barText->isFirstResponder());
    // The text view has no accessory of its own set. It sits inside the bar, so the bar must stay,
    // or the view being edited would leave the screen with it.
    EXPECT_EQ(InputArea::accessoryView(), bar);
    EXPECT_EQ(bar->frameInWindow(), (Rect{0, 369, 375, 40}));
    // The handover announces the same frame again, with no hide in between.
    EXPECT_EQ(events, (std::vector<std::string>{"WillShow 369 298", "WillChangeFrame 369 298"}));

    // Typing in the bar reaches its text view; taps outside the bar fall through.
    EXPECT_TRUE(barText->userType("hi"));
    EXPECT_EQ(barText->text(), "hi");
    // The point is below the bar, which ends at 409, so the window itself is hit.
    EXPECT_EQ(window->hitTest({200, 600}), window);

    events.clear();
    ASSERT_TRUE(window->endEditing(true));
    // The end frame keeps its height and starts at 667, the bottom edge, so it lies wholly off the
    // screen.
    EXPECT_EQ(events, (std::vector<std::string>{"WillHide 667 298", "WillChangeFrame 667 298"}));
    EXPECT_FALSE(bar->window());
    EXPECT_FALSE(Keyboard::isVisible());
}

TEST_F(InputAreaTest, AnInputViewTakesTheKeysPlaceAndASwapAnnouncesTheNewHeight) {
    auto field = std::make_shared<TextField>(Rect{10, 100, 200, 30});
    window->addSubview(field);
    ASSERT_TRUE(field->userTap());
    // This field has no accessory, so the keys alone set the top: 667 - 258 = 409.
    EXPECT_TRUE(testing::ScreenTree::print(window).find("Keyboard (0,409 375x258)") != std::string::npos)
        << testing::ScreenTree::print(window);

    events.clear();
    auto emoji = std::make_shared<View>(Rect{0, 0, 375, 200});
    field->inputView = emoji;
    // The new view is put on screen by this call while the field goes on editing. Its own height
    // replaces that of the keys, 667 - 200 = 467.
    field->reloadInputViews();
    EXPECT_EQ(events, (std::vector<std::string>{"WillShow 467 200", "WillChangeFrame 467 200"}));
    EXPECT_EQ(emoji->frameInWindow(), (Rect{0, 467, 375, 200}));
    EXPECT_EQ(testing::ScreenTree::print(window).find("Keyboard ("), std::string::npos);

    // Back to the keys: the input view leaves the screen.
    events.clear();
    field->inputView = nullptr;
    field->reloadInputViews();
    EXPECT_EQ(events, (std::vector<std::string>{"WillShow 409 258", "WillChangeFrame 409 258"}));
    EXPECT_FALSE(emoji->window());

    // Nothing changed: nothing announced.
    events.clear();
    field->reloadInputViews();
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace kit
