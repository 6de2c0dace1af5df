#pragma once
// A one-line text field.  Programmatic setText() asks no one; a person's
// typing (userType, userReplace, userDeleteBackward) goes through the
// delegate's shouldChangeCharacters with the UTF-16 range it replaces, then
// sends the editing-changed event; a tab typed or pasted comes in as a space
// (a one-line text, WrittenText.h).  Becoming first responder shows the
// keyboard (see Keyboard).

#include <memory>
#include <optional>
#include <string>

#include "kit/ui/AttributedString.h"
#include "kit/ui/Control.h"
#include "kit/ui/EditableText.h"
#include "kit/ui/Font.h"
#include "kit/ui/TextEditing.h"
#include "kit/ui/TextStyle.h"

namespace kit {

class TextField;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    virtual bool shouldChangeCharactersInRange(TextField&, TextRange /*utf16Range*/, const std::string& /*replacement*/) {
        return true;
    }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class TextBorderStyle { None, Line, Bezel, RoundedRect };

class TextField : public Control {
public:
    TextField();
    explicit TextField(const Rect& frame);
    std::string_view className() const override { return "TextField"; }

    const std::string& text() const { return text_.string(); }
    void setText(std::string text);
    std::string placeholder;
    // The placeholder's colour where its text carries none of its own.
    Color placeholderColor = Color::gray(0.7);
    std::optional<AttributedString> attributedPlaceholder;
    Font font = Font::system(17);
    Color textColor = Color::black();
    TextAlignment textAlignment = TextAlignment::Left;
    TextBorderStyle borderStyle = TextBorderStyle::None;
    TextFieldViewMode clearButtonMode = TextFieldViewMode::Never;
    std::shared_ptr<View> leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> v);
    std::shared_ptr<View> rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<View> v);
    TextFieldViewMode leftViewMode = TextFieldViewMode::Never;
    TextFieldViewMode rightViewMode = TextFieldViewMode::Never;
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    bool secureTextEntry = false;
    bool enablesReturnKeyAutomatically = false;
    bool clearsOnBeginEditing = false;
    bool adjustsFontSizeToFitWidth = false;
    double minimumFontSize = 0;
    std::shared_ptr<View> inputView;
    std::shared_ptr<View> inputAccessoryView;
    std::shared_ptr<View> editingInputView() const override { return inputView; }
    std::shared_ptr<View> editingAccessoryView() const override { return inputAccessoryView; }

    void setDelegate(std::weak_ptr<TextFieldDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }

    bool isEditing() const { return isFirstResponder(); }
    // The caret or selection in UTF-16 units (at the end after setText).
    TextRange selectedRange() const { return selection_; }
    void setSelectedRange(TextRange r);

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // ---- A person at the keyboard ----
    // A tap into the field: it starts editing.
    bool userTap() override;
    // Where a finger's tap lands in the field as it is drawn now: the caret
    // place under it and how far the text is scrolled (a field not being
    // edited shows its text's start).
    struct TapPlace {
        std::size_t caret = 0;
        double scroll = 0;
    };
    TapPlace tapPlaceAt(Point point) const;
    // A finger's tap found at the moment it landed, handed on after what
    // else the tap did (a screen's tap that ends editing scrolls the field
    // back): editing begins if it may, the text scrolled as it was drawn
    // then, and the caret at the character that was under the finger.
    bool userTapAt(const TapPlace& place);
    bool userTapAt(Point point) { return userTapAt(tapPlaceAt(point)); }
    // Types text over the selection as one change.  False when the field
    // cannot edit or the delegate refuses the change.
    bool userType(const std::string& text);
    bool userReplace(TextRange range, const std::string& replacement);
    // The delete key: removes the character before the caret (or the selection).
    bool userDeleteBackward();
    // The forward delete key: removes the character after the caret (or the selection).
    bool userDeleteForward();
    // An arrow, home or end key: a character left or right; up, home, down
    // and end go to the start or the end of the one line.  False when the
    // field is not edited or the caret stays.
    bool userMoveCaret(CaretMove move);
    // ---- An input method composing (marked text) ----
    // Its unfinished text replaces the marked text (else the selection) and
    // stays marked; the delegate is not asked, only told of the change.
    bool userSetMarkedText(const std::string& text);
    // The chosen text replaces the marked text as one typed change, which
    // the delegate may refuse (the unfinished text then goes).
    bool userCommitMarkedText(const std::string& text);
    // The text under composition, if any.
    std::optional<TextRange> markedTextRange() const { return marked_; }
    // The return key: asks the delegate, then sends editing-did-end-on-exit.
    bool userPressReturn();
    // The clear button.
    bool userClear();

    // Bullets for secure entry, else the text.
    std::string visibleText() const override;
    // Where the placeholder is drawn within the text area (clipped to it);
    // the area itself unless a subclass moves it.
    virtual Rect placeholderRect(const Rect& textArea) const { return textArea; }
    Size sizeThatFits(Size size) const override;

    // Whether a side view with this mode shows now.
    bool showsSideView(TextFieldViewMode mode) const;
    // Where the text shows: the bounds less the border's inset and the side views shown.
    Rect textRect() const;
    // Where the text is laid out and drawn (clipped to the text rect): the
    // text rect, or while editing a text too wide for it, a box as wide as
    // the text, scrolled just far enough to keep the caret in sight.
    Rect textBox() const;
    // The byte of the visible text the caret stands before.
    std::size_t visibleCaretIndex() const;
    // The caret place nearest a point of the field, in UTF-16 units.
    std::size_t characterIndexAt(Point point) const;

protected:
    bool showsKeyboard() const override { return true; }

private:
    // The text box with the text scrolled this far left, as laid out while
    // editing or not.
    Rect textBoxAt(double scroll, bool editing) const;
    std::size_t indexIn(const Rect& box, Point point) const;
    EditableText text_;
    // How far the text is scrolled left while editing; kept in the range
    // that shows the caret each time it is read.
    mutable double scroll_ = 0;
    TextRange selection_;
    std::optional<TextRange> marked_;
    std::weak_ptr<TextFieldDelegate> delegate_;
    std::shared_ptr<View> leftView_;
    std::shared_ptr<View> rightView_;
};

using TextFieldPtr = std::shared_ptr<TextField>;

}  // namespace kit
