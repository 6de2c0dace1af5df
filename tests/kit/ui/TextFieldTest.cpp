/*
 * Plays a person's typing, tapping and deleting on a text field and checks the text left, the
 * ranges the delegate was asked about and the keyboard's notifications. The fixture puts one field
 * in a key window under a delegate that caps its length, and counts edits, keyboard shows and
 * hides as they are reported. Each test then acts through the user-level calls, so a change passes
 * the delegate before it reaches the text. The last test does the same with a text view and a
 * delegate of its own.
 */
#include <gtest/gtest.h>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Window.h"
#include "tests/kit/ui/UITest.h"

namespace kit {
namespace {

// Caps the field at a number of UTF-16 units, as a nickname field does.
class LengthCap : public TextFieldDelegate {
public:
    explicit LengthCap(std::size_t max) : max_(max) {}
    // The length the text would have: what is there, less what the range takes out, plus what
    // comes in. With a cap of 10, eight digits and an emoji give 8 - 0 + 2 = 10 and pass; one more
    // letter gives 11 and is refused. The arithmetic is unsigned, so the range must lie within the
    // text.
    bool shouldChangeCharactersInRange(TextField& f, TextRange range, const std::string& replacement) override {
        ranges.push_back(range);
        return text::utf16Length(f.text()) - range.length + text::utf16Length(replacement) <= max_;
    }
    bool textFieldShouldReturn(TextField& f) override {
        f.resignFirstResponder();
        return false;
    }
    // Filled before the verdict, so refused changes are here too and back() is the latest one
    // asked about.
    std::vector<TextRange> ranges;

private:
    std::size_t max_;
};

class TextFieldTest : public testsupport::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        window = std::make_shared<Window>();
        window->makeKeyAndVisible();
        field = std::make_shared<TextField>(Rect{10, 100, 200, 30});
        window->addSubview(field);
        cap = std::make_shared<LengthCap>(10);
        field->setDelegate(cap);
        field->addTarget(this, ControlEvent::EditingChanged, [this] { ++changes; });
        // Both observers write to this fixture through the captured pointer.
        shows = NotificationCenter::defaultCenter().addObserver(
            Keyboard::willShowNotification, [this](const Notification& n) { keyboardFrames.push_back(Keyboard::frameEnd(n)); });
        hides = NotificationCenter::defaultCenter().addObserver(
            Keyboard::willHideNotification, [this](const Notification& n) {
                ++hidden;
                EXPECT_DOUBLE_EQ(Keyboard::duration(n), 0.25);
            });
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<TextField> field;
    std::shared_ptr<LengthCap> cap;
    int changes = 0;
    int hidden = 0;
    std::vector<Rect> keyboardFrames;
    // Declared last, so destroyed first, ahead of the vector and counters the observers write to.
    ObserverToken shows, hides;
};

TEST_F(TextFieldTest, DelegateCapsTheLengthInUtf16UnitsWithEmoji) {
    EXPECT_TRUE(field->userType("12345678"));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(field->userType("😀"));          // two units: exactly ten
    EXPECT_EQ(cap->ranges.back(), (TextRange{8, 0}));
    EXPECT_FALSE(field->userType("a"));         // eleven: refused
    EXPECT_FALSE(field->userType("😀"));
    EXPECT_EQ(field->text(), "12345678😀");
    // The two accepted entries count; the two refusals add nothing.
    EXPECT_EQ(changes, 2);

    // The delete key removes the whole emoji: one change over both units.
    EXPECT_TRUE(field->userDeleteBackward());
    EXPECT_EQ(cap->ranges.back(), (TextRange{8, 2}));
    EXPECT_EQ(field->text(), "12345678");
    EXPECT_TRUE(field->userType("ab"));
    EXPECT_EQ(field->text(), "12345678ab");

    // Replacing a selection counts only what stays.
    EXPECT_TRUE(field->userReplace({0, 4}, "汽车"));
    // Ten units less the four replaced plus two make eight, within the cap; the caret ends after
    // the two new characters.
    EXPECT_EQ(field->text(), "汽车5678ab");
    EXPECT_EQ(field->selectedRange(), (TextRange{2, 0}));
    // A range that would cut a surrogate pair is widened to the whole pair.
    field->setText("a😀b");
    // The emoji holds units 1 and 2, so {2, 1} names only its second half.
    EXPECT_TRUE(field->userReplace({2, 1}, ""));
    EXPECT_EQ(cap->ranges.back(), (TextRange{1, 2}));
    EXPECT_EQ(field->text(), "ab");
}

TEST_F(TextFieldTest, EditingShowsAndHidesTheKeyboardWithItsFrame) {
    EXPECT_TRUE(field->userTap());
    ASSERT_EQ(keyboardFrames.size(), 1u);
    EXPECT_EQ(keyboardFrames[0], (Rect{0, 667 - 258, 375, 258}));

    // Moving to another field keeps the keyboard up and announces it again.
    auto other = std::make_shared<TextField>(Rect{10, 140, 200, 30});
    window->addSubview(other);
    EXPECT_TRUE(other->userTap());
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(keyboardFrames.size(), 2u);
    // Focus passing from field to field posts no hide in between.
    EXPECT_EQ(hidden, 0);

    EXPECT_TRUE(window->endEditing(true));
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(Keyboard::isVisible());

    // Return goes through the delegate, which ends editing.
    field->userTap();
    EXPECT_FALSE(field->userPressReturn());
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(hidden, 2);
}

TEST_F(TextFieldTest, SmallScreensHaveTheShorterKeyboard) {
    // Set before the tap, since the keyboard's frame follows the screen's size when it is shown:
    // its top is at 480 - 216 = 264.
    kit::Screen::main().width = 320;
    kit::Screen::main().height = 480;
    field->userTap();
    ASSERT_EQ(keyboardFrames.size(), 1u);
    EXPECT_EQ(keyboardFrames[0], (Rect{0, 480 - 216, 320, 216}));
}

TEST_F(TextFieldTest, TextViewAsksBeforeEachChangeAndReportsIt) {
    class Sender : public TextViewDelegate {
    public:
        bool shouldChangeTextInRange(TextView& v, TextRange, const std::string& text) override {
            // Return serves as "send": the text is recorded as it stands, and refusing the line
            // break keeps it out of the view.
            if (text == "\n") {
                sent.push_back(v.text());
                return false;
            }
            return true;
        }
        void textViewDidChange(TextView&) override { ++changes; }
        std::vector<std::string> sent;
        int changes = 0;
    };
    auto sender = std::make_shared<Sender>();
    auto view = std::make_shared<TextView>(Rect{0, 0, 300, 100});
    window->addSubview(view);
    view->setDelegate(sender);
    EXPECT_TRUE(view->userType("你好"));
    EXPECT_TRUE(view->userType("👍🏽"));
    EXPECT_TRUE(view->userDeleteBackward());  // the thumb and its skin tone go together
    EXPECT_EQ(view->text(), "你好");
    EXPECT_FALSE(view->userPressReturn());
    EXPECT_EQ(sender->sent, (std::vector<std::string>{"你好"}));
    // Two entries and one delete; the refused return reports no change.
    EXPECT_EQ(sender->changes, 3);
}

}  // namespace
}  // namespace kit
