// A person at the desktop window's real keyboard: the arrow keys, Home, End,
// Backspace and Delete move and delete in the field or text view being
// edited as in any text input (Up and Down by line in a text view, keeping
// the caret's x as far as it goes; Home and End to the line's start and
// end), never splitting a character; the window draws the caret where it
// went.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Text.h"
#include "kit/ui/Caret.h"
#include "kit/ui/TextEntry.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextMetrics.h"
#include "kit/ui/TextView.h"
#include "kit/window/ViewInput.h"
#include "tests/kit/window/OffscreenWindowFixture.h"

namespace kit::window {
namespace {

const std::string kFamily = "👨\u200D👩\u200D👧";

class WindowKeys : public OffscreenWindowTest {
protected:
    WindowKeys() { followClock = true; }
    void fillScreen() override {
        OffscreenWindowTest::fillScreen();
        field->font = Font::system(15);
        view->font = Font::system(15);
        screen->addSubview(field);
        screen->addSubview(view);
    }
    // The keys go to the views, as the demo's window sends them.
    WindowInput& windowInput() override {
        if (!keys) keys = std::make_unique<ViewInput>(screen);
        return *keys;
    }

    void press(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        desktop->frame();
    }
    // Where the window shows the caret: the left edge of its bar, in points
    // (none when it shows none).
    double caretShownAt(const Rect& box) const {
        const ImagePtr shown = desktop->shownPixels();
        double left = -1;
        for (int y = int(box.y * 2); y < int(box.maxY() * 2); ++y) {
            for (int x = int(box.x * 2); x < int(box.maxX() * 2); ++x) {
                if (shown->pixel(x, y) == Color::rgb(0, 122, 255) && (left < 0 || x / 2.0 < left)) left = x / 2.0;
            }
        }
        return left;
    }

    struct Row {
        const char* what;
        SDL_Keycode key;
        std::string text;
        std::size_t caret;
        std::string before;  // the line's text before the caret, where the window draws it
        int line = 0;
    };
    // Each key in turn into the text being edited, whose lines are `line`
    // high from the top of `box` (in the window): what it holds, where its
    // caret stands and where the window shows the caret.
    void walk(const std::vector<Row>& rows, const Rect& box, double line) {
        auto edited = TextEntry::editing();
        ASSERT_TRUE(edited);
        TextEntry entry(edited.get());
        const Font font = field->isEditing() ? field->font : view->font;
        for (const Row& r : rows) {
            SCOPED_TRACE(r.what);
            press(r.key);
            EXPECT_EQ(entry.text(), r.text);
            EXPECT_EQ(entry.selectedRange(), (TextRange{r.caret, 0}));
            const double x = box.x + TextMetrics::width(r.before, font);
            const Rect band{box.x, box.y + r.line * line, box.width, line};
            EXPECT_NEAR(caretShownAt(band), std::max(box.x, x - Caret::kWidth / 2), 1);
        }
    }

    std::shared_ptr<TextField> field = std::make_shared<TextField>(Rect{20, 40, 280, 36});
    std::shared_ptr<TextView> view = std::make_shared<TextView>(Rect{20, 100, 280, 200});
    std::unique_ptr<ViewInput> keys;
};

TEST_F(WindowKeys, TheCaretAndDeleteKeysInAField) {
    ASSERT_TRUE(field->becomeFirstResponder());
    field->setText("a😀中" + kFamily + "b");
    desktop->frame();
    const std::vector<Row> rows = {
        {"left", SDLK_LEFT, "a😀中" + kFamily + "b", 12, "a😀中" + kFamily},
        {"left over a family joined into one", SDLK_LEFT, "a😀中" + kFamily + "b", 4, "a😀中"},
        {"left", SDLK_LEFT, "a😀中" + kFamily + "b", 3, "a😀"},
        {"left over an emoji", SDLK_LEFT, "a😀中" + kFamily + "b", 1, "a"},
        {"right", SDLK_RIGHT, "a😀中" + kFamily + "b", 3, "a😀"},
        {"delete takes the character after the caret", SDLK_DELETE, "a😀" + kFamily + "b", 3, "a😀"},
        {"delete takes the family whole", SDLK_DELETE, "a😀b", 3, "a😀"},
        {"backspace takes the emoji whole", SDLK_BACKSPACE, "ab", 1, "a"},
        {"home", SDLK_HOME, "ab", 0, ""},
        {"end", SDLK_END, "ab", 2, "ab"},
        {"up: the start of the one line", SDLK_UP, "ab", 0, ""},
        {"down: its end", SDLK_DOWN, "ab", 2, "ab"},
        {"delete at the end deletes nothing", SDLK_DELETE, "ab", 2, "ab"},
    };
    const Rect area = field->convertRect(field->textRect(), nullptr);
    walk(rows, area, area.height);
    // A key pressed while the blink hides the caret shows it at once, where it went.
    for (int i = 0; i < 10 && Caret::shown(); ++i) desktop->frame();
    ASSERT_FALSE(Caret::shown());
    press(SDLK_LEFT);
    const double afterA = area.x + TextMetrics::width("a", field->font);
    EXPECT_NEAR(caretShownAt(field->frameInWindow()), afterA - Caret::kWidth / 2, 1);
}

TEST_F(WindowKeys, UpAndDownGoByLineInATextViewKeepingTheCaretsX) {
    ASSERT_TRUE(view->becomeFirstResponder());
    view->setText("第一行文字 abc\n短\n第三行更长一些的文字呢");
    view->setSelectedRange({5, 0});  // after 第一行文字
    desktop->frame();
    const std::string text = view->text();
    const std::vector<Row> rows = {
        {"down to a shorter line: its end", SDLK_DOWN, text, 11, "短", 1},
        {"down again: under where it began", SDLK_DOWN, text, 17, "第三行更长", 2},
        {"up", SDLK_UP, text, 11, "短", 1},
        {"up: back where it began", SDLK_UP, text, 5, "第一行文字", 0},
        {"up from the first line: the start", SDLK_UP, text, 0, "", 0},
        {"end of the line", SDLK_END, text, 9, "第一行文字 abc", 0},
        {"down", SDLK_DOWN, text, 11, "短", 1},
        {"home of the line", SDLK_HOME, text, 10, "", 1},
        {"down", SDLK_DOWN, text, 12, "", 2},
        {"down from the last line: the end", SDLK_DOWN, text, 23, "第三行更长一些的文字呢", 2},
        {"left", SDLK_LEFT, text, 22, "第三行更长一些的文字", 2},
        {"delete", SDLK_DELETE, "第一行文字 abc\n短\n第三行更长一些的文字", 22, "第三行更长一些的文字", 2},
        {"home", SDLK_HOME, "第一行文字 abc\n短\n第三行更长一些的文字", 12, "", 2},
        {"backspace joins the lines", SDLK_BACKSPACE, "第一行文字 abc\n短第三行更长一些的文字", 11, "短", 1},
    };
    walk(rows, view->convertRect(view->textBox(), nullptr), TextMetrics::layout("短", view->font, 0).lines.at(0).height);
}

}  // namespace
}  // namespace kit::window
