// Typing as a keyboard does it: a key at a time (whole characters), each a
// change the field's delegate may refuse, while the field stays edited.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/TextEntry.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Window.h"
#include "tests/kit/ui/UITest.h"

namespace kit::text_entry_test {

class DigitsOnly : public TextFieldDelegate {
public:
    bool shouldChangeCharactersInRange(TextField& field, TextRange, const std::string& s) override {
        ++asked;
        if (stopAfter > 0 && int(field.text().size()) >= stopAfter) {
            field.resignFirstResponder();
            return false;
        }
        return s.empty() || (s[0] >= '0' && s[0] <= '9');
    }
    int asked = 0;
    int stopAfter = 0;
};

using TextEntryTest = testsupport::UITest;

// A window holding a one-line field above a text view.
struct Inputs {
    Inputs() {
        window->addSubview(field);
        window->addSubview(view);
    }
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect{0, 0, 320, 480});
    std::shared_ptr<TextField> field = std::make_shared<TextField>(Rect{10, 10, 200, 30});
    std::shared_ptr<TextView> view = std::make_shared<TextView>(Rect{10, 50, 200, 90});
};

TEST_F(TextEntryTest, KeystrokesAreWholeCharacters) {
    struct Case {
        const char* text;
        std::vector<std::string> keys;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"a中1", {"a", "中", "1"}},
        {"e\xCC\x81x", {"e\xCC\x81", "x"}},                                       // a combining accent
        {"👍🏽!", {"👍🏽", "!"}},                                                   // a skin tone
        {"👨‍👩‍👧", {"👨‍👩‍👧"}},                                                       // joined by zero-width joiners
        {"🇨🇳🇯🇵", {"🇨🇳", "🇯🇵"}},                                                    // flags pair up
        {"1️⃣", {"1️⃣"}},                                                          // a keycap
        {"a\r\nb\r", {"a", "\r\n", "b", "\r"}},                                 // one line end each
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextEntry::keystrokes(c.text), c.keys);
    }
}

TEST_F(TextEntryTest, KeysGoToTheFieldBeingEditedUnderItsDelegate) {
    auto window = std::make_shared<Window>(Rect{0, 0, 320, 480});
    auto field = std::make_shared<TextField>(Rect{10, 10, 200, 30});
    window->addSubview(field);
    auto rules = std::make_shared<DigitsOnly>();
    field->setDelegate(rules);
    EXPECT_EQ(TextEntry::editing(), nullptr);
    EXPECT_FALSE(TextEntry(window.get()));

    TextEntry entry(field.get());
    ASSERT_TRUE(entry);
    ASSERT_TRUE(entry.tap());
    EXPECT_EQ(TextEntry::editing(), field);
    TextEntry::typeKeys(field, "1a2中3");
    EXPECT_EQ(field->text(), "123");
    EXPECT_EQ(rules->asked, 5);
    EXPECT_TRUE(entry.deleteBackward());
    EXPECT_EQ(entry.text(), "12");

    // The delegate ends editing at the fifth character: the rest goes nowhere.
    rules->stopAfter = 4;
    const int asked = rules->asked;
    TextEntry::typeKeys(field, "3456");
    EXPECT_EQ(field->text(), "1234");
    EXPECT_EQ(rules->asked, asked + 3);
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(TextEntry::editing(), nullptr);
}

// Line ends and tabs as pasted or typed take the form the text keeps before
// the delegate sees them: "\n" where a text has lines, a space for a tab in
// a one-line field; the controls that may not be kept come in as they are.
TEST_F(TextEntryTest, PastedLineEndsAndTabsComeInInTheFormKept) {
    struct Replacement : TextFieldDelegate, TextViewDelegate {
        bool shouldChangeCharactersInRange(TextField&, TextRange, const std::string& s) override {
            seen.push_back(s);
            return true;
        }
        bool shouldChangeTextInRange(TextView&, TextRange, const std::string& s) override {
            seen.push_back(s);
            return true;
        }
        std::vector<std::string> seen;
    };
    Inputs inputs;
    auto& field = inputs.field;
    auto& box = inputs.view;
    auto delegate = std::make_shared<Replacement>();
    field->setDelegate(std::static_pointer_cast<TextFieldDelegate>(delegate));
    box->setDelegate(std::static_pointer_cast<TextViewDelegate>(delegate));

    ASSERT_TRUE(TextEntry(box.get()).type("车型\t油耗\r\n老式\r换行\u0085\x1b"));
    EXPECT_EQ(box->text(), "车型\t油耗\n老式\n换行\n\x1b");
    TextEntry::typeKeys(box, "\r\n");
    EXPECT_EQ(box->text(), "车型\t油耗\n老式\n换行\n\x1b\n") << "one line end typed, one kept";

    ASSERT_TRUE(TextEntry(field.get()).type("山路\t慢行\r\n"));
    EXPECT_EQ(field->text(), "山路 慢行\r\n");
    EXPECT_EQ(delegate->seen, (std::vector<std::string>{"车型\t油耗\n老式\n换行\n\x1b", "\n", "山路 慢行\r\n"}));
}

// An input method's unfinished text is marked: each step replaces the last
// without asking the delegate, the chosen text then goes through it, and a
// refused choice takes the unfinished text away.
TEST_F(TextEntryTest, AnInputMethodComposesThenCommits) {
    struct Case {
        const char* name;
        std::shared_ptr<View> input;
        std::function<std::string()> text;
        std::function<std::optional<TextRange>()> marked;
    };
    Inputs inputs;
    auto& field = inputs.field;
    auto& view = inputs.view;
    auto rules = std::make_shared<DigitsOnly>();
    const Case cases[] = {
        {"field", field, [&] { return field->text(); }, [&] { return field->markedTextRange(); }},
        {"text view", view, [&] { return view->text(); }, [&] { return view->markedTextRange(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextEntry entry(c.input.get());
        ASSERT_TRUE(entry.tap());
        entry.type("7");
        ASSERT_TRUE(entry.setMarkedText("n"));
        ASSERT_TRUE(entry.setMarkedText("ni"));
        EXPECT_EQ(c.text(), "7ni");
        EXPECT_EQ(c.marked(), (TextRange{1, 2}));
        ASSERT_TRUE(entry.commitMarkedText("你"));
        EXPECT_EQ(c.text(), "7你");
        EXPECT_FALSE(c.marked().has_value());
    }
    // A delegate that takes digits only refuses the choice: the syllables go too.
    field->setDelegate(rules);
    TextEntry entry(field.get());
    ASSERT_TRUE(entry.setMarkedText("hao"));
    EXPECT_FALSE(entry.commitMarkedText("好"));
    EXPECT_EQ(field->text(), "7你");
    EXPECT_FALSE(field->markedTextRange());
}

}  // namespace kit::text_entry_test
