// What is typed stays above the keys: the scroll views around the view being
// edited, and last that view itself, scroll just far enough for its caret's
// line, with room below their content while the keys are up.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "kit/ui/Keyboard.h"
#include "kit/ui/KeyboardAvoidance.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Window.h"
#include "tests/kit/ui/UITest.h"

namespace kit {
namespace {

class KeyboardAvoidanceTest : public testsupport::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        window = std::make_shared<Window>();
        window->makeKeyAndVisible();
    }
    // The caret's line of the view being edited, in the window.
    static Rect caretInWindow(const View& editing) {
        return editing.convertRect(KeyboardAvoidance::caretArea(editing), nullptr);
    }
    static double keysTop() { return Keyboard::shownFrame().y; }

    std::shared_ptr<Window> window;
};

// A form shorter than its scroll view, a text box reaching under the keys.
TEST_F(KeyboardAvoidanceTest, ALineTypedUnderTheKeysScrollsTheFormAndTheRoomGoesWithTheKeys) {
    auto form = std::make_shared<ScrollView>(Rect{0, 64, 375, 603});
    form->setContentSize({375, 480});
    form->setContentInset({0, 0, 5, 0});  // the screen's own
    window->addSubview(form);
    auto box = std::make_shared<TextView>(Rect{18, 236, 339, 150});
    box->font = Font::system(14);
    form->addSubview(box);

    ASSERT_TRUE(box->userTap());
    // The first line shows above the keys: nothing moves.
    EXPECT_EQ(form->contentOffset().y, 0);
    double lowest = 0;
    for (int line = 1; line <= 9; ++line) {
        ASSERT_TRUE(box->userType(line == 1 ? "第1行" : "\n第" + std::to_string(line) + "行"));
        const Rect caret = caretInWindow(*box);
        EXPECT_LE(caret.maxY(), keysTop() + 0.01) << "line " << line;
        EXPECT_GE(caret.y, 64) << "line " << line;
        lowest = std::max(lowest, form->contentOffset().y);
    }
    EXPECT_GT(lowest, 0) << "the form moved";
    // Just far enough: the box's bottom, where its last line is shown, meets the keys.
    EXPECT_NEAR(box->frameInWindow().maxY(), keysTop(), 0.01);
    EXPECT_GT(form->contentInset().bottom, 5);

    ASSERT_TRUE(box->resignFirstResponder());
    EXPECT_EQ(form->contentInset().bottom, 5);
    EXPECT_EQ(form->contentOffset().y, 0);
}

// A long form: a field under the keys comes up when it starts editing; one
// the person scrolled away from stays where the person left it.
TEST_F(KeyboardAvoidanceTest, AFieldUnderTheKeysComesUpAndThePersonsScrollIsKept) {
    auto form = std::make_shared<ScrollView>(Rect{0, 64, 375, 603});
    form->setContentSize({375, 1200});
    window->addSubview(form);
    auto high = std::make_shared<TextField>(Rect{15, 40, 345, 44});
    auto low = std::make_shared<TextField>(Rect{15, 500, 345, 44});
    form->addSubview(high);
    form->addSubview(low);

    ASSERT_TRUE(high->userTap());
    EXPECT_EQ(form->contentOffset().y, 0);
    ASSERT_TRUE(low->userTap());
    EXPECT_NEAR(low->frameInWindow().maxY(), keysTop(), 0.01);
    EXPECT_EQ(form->contentInset().bottom, 0) << "the content reaches that far";
    ASSERT_TRUE(low->resignFirstResponder());
    EXPECT_EQ(form->contentOffset().y, 0) << "back where the keys found it";

    ASSERT_TRUE(low->userTap());
    ASSERT_TRUE(form->userDrag({0, -100}));
    const double scrolled = form->contentOffset().y;
    ASSERT_TRUE(low->resignFirstResponder());
    EXPECT_EQ(form->contentOffset().y, scrolled);
}

// A text box in no scroll view, its lower part under the keys: it moves its
// own text so the line being typed stays above them.
TEST_F(KeyboardAvoidanceTest, ABoxOutsideAnyFormScrollsItsOwnText) {
    auto box = std::make_shared<TextView>(Rect{10, 64, 355, 417});
    box->font = Font::system(16);
    window->addSubview(box);
    ASSERT_TRUE(box->userTap());
    for (int line = 1; line <= 16; ++line) {
        ASSERT_TRUE(box->userType(line == 1 ? "第1行" : "\n第" + std::to_string(line) + "行"));
        EXPECT_LE(caretInWindow(*box).maxY(), keysTop() + 0.01) << "line " << line;
    }
    EXPECT_EQ(box->frame(), (Rect{10, 64, 355, 417}));
    ASSERT_TRUE(box->resignFirstResponder());
    EXPECT_EQ(box->contentInset().bottom, 0);
    EXPECT_LE(box->contentOffset().y, box->maximumContentOffset().y);
}

}  // namespace
}  // namespace kit
