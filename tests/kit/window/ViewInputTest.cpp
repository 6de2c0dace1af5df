// A desktop input method's events reach the field being edited: its
// unfinished text is marked there (the caret's keys are its own meanwhile),
// and the word it commits takes its place.

#include <gtest/gtest.h>

#include <memory>

#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"
#include "kit/window/ViewInput.h"
#include "tests/support/FoundationFixture.h"

namespace kit::window::view_input_test {

using ViewInputTest = testsupport::FoundationTest;

TEST_F(ViewInputTest, AnInputMethodsWordReplacesItsSyllables) {
    auto screen = std::make_shared<Window>(Rect{0, 0, 320, 480});
    auto field = std::make_shared<TextField>(Rect{10, 10, 200, 30});
    screen->addSubview(field);
    ViewInput input(screen);
    input.composeText("x");  // nothing is edited yet: it goes nowhere
    ASSERT_TRUE(field->userTap());
    input.typeText("A");
    input.composeText("ch");
    input.composeText("che");
    EXPECT_EQ(field->text(), "Ache");
    EXPECT_EQ(field->markedTextRange(), (TextRange{1, 3}));
    // The caret's keys belong to the input method while it composes.
    input.moveCaret(CaretMove::Left);
    EXPECT_EQ(field->markedTextRange(), (TextRange{1, 3}));
    EXPECT_EQ(field->selectedRange(), (TextRange{4, 0}));
    input.typeText("车");
    EXPECT_EQ(field->text(), "A车");
    EXPECT_FALSE(field->markedTextRange());
    // Given up: the syllables go.
    input.composeText("you");
    input.composeText("");
    EXPECT_EQ(field->text(), "A车");
}

}  // namespace kit::window::view_input_test
