#pragma once
// A multi-line, scrollable text view.  Like TextField, a person's typing
// goes through the delegate's shouldChangeText with a UTF-16 range, and the
// delegate hears textViewDidChange after each change; return types "\n".
// What is typed or pasted comes in with its line ends made "\n" (a text
// with lines, WrittenText.h) before the delegate sees it.

#include <memory>
#include <optional>
#include <string>

#include "kit/ui/AttributedString.h"
#include "kit/ui/EditableText.h"
#include "kit/ui/Font.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextEditing.h"
#include "kit/ui/TextStyle.h"

namespace kit {

namespace pangotext {
struct Laid;
}

class TextView;

class TextViewDelegate : public virtual ScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) {}
    virtual bool shouldChangeTextInRange(TextView&, TextRange /*utf16Range*/, const std::string& /*replacement*/) {
        return true;
    }
    virtual void textViewDidChange(TextView&) {}
    virtual void textViewDidChangeSelection(TextView&) {}
    virtual bool shouldInteractWithURL(TextView&, const std::string& /*url*/, TextRange) { return true; }
};

class TextView : public ScrollView {
public:
    TextView();
    explicit TextView(const Rect& frame);
    std::string_view className() const override { return "TextView"; }

    const std::string& text() const { return text_.string(); }
    void setText(std::string text);
    const AttributedString& attributedText() const { return attributed_; }
    void setAttributedText(AttributedString text);
    // Shown while the text is empty.
    std::string placeholder;
    Color placeholderColor = Color::gray(0.7);
    Font font = Font::system(12);
    Color textColor = Color::black();
    TextAlignment textAlignment = TextAlignment::Left;
    bool editable = true;
    bool selectable = true;
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    EdgeInsets textContainerInset{8, 0, 8, 0};
    unsigned dataDetectorTypes = 0;
    std::shared_ptr<View> inputView;
    std::shared_ptr<View> inputAccessoryView;
    std::shared_ptr<View> editingInputView() const override { return inputView; }
    std::shared_ptr<View> editingAccessoryView() const override { return inputAccessoryView; }

    void setDelegate(std::weak_ptr<TextViewDelegate> d);
    std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }

    TextRange selectedRange() const { return selection_; }
    void setSelectedRange(TextRange r);
    bool isEditing() const { return isFirstResponder(); }

    bool canBecomeFirstResponder() const override { return editable && userInteractionEnabled; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // ---- A person at the keyboard ----
    bool userTap();
    // A finger's tap at a point of the view (in its content): editing
    // begins if it may, and the caret goes to the character drawn there.
    bool userTapAt(Point point) { return userTapAtCaret(characterIndexAt(point)); }
    // A finger's tap found at the moment it landed (the caret place under
    // it), handed on after what else the tap did (a screen's tap that ends
    // editing): editing begins if it may, and the caret goes there.
    bool userTapAtCaret(std::size_t caret);
    bool userType(const std::string& text);
    bool userReplace(TextRange range, const std::string& replacement);
    bool userDeleteBackward();
    // The forward delete key: removes the character after the caret (or the selection).
    bool userDeleteForward();
    // An arrow, home or end key: up and down by line as drawn, keeping the
    // caret's x over moves in a row (to the start or the end from the first
    // or last line); false when the view is not edited or the caret stays.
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
    // Types "\n" (the delegate may refuse it, as screens that send on return do).
    bool userPressReturn() { return userType("\n"); }

    // Text height within the width, with the container insets.
    Size sizeThatFits(Size size) const override;
    // The line the caret stands on in the text as drawn, across the view, in its content.
    Rect caretRect() const;
    // Where the text is laid out and drawn, in the content.
    Rect textBox() const;
    // The caret place nearest a point of the content, in UTF-16 units: on
    // the line there (the first above the text), the end below the text.
    std::size_t characterIndexAt(Point point) const;
    std::string visibleText() const override { return text_.string(); }
    void layoutSubviews() override;

protected:
    bool showsKeyboard() const override { return true; }

private:
    // The width the text is laid out in, within a view this wide.
    double textWidth(double viewWidth) const;
    // The text laid out at the view's width as it is drawn (an attributed
    // one with its fonts): held until the text, the font or the width
    // changes, so the content's height and the caret's line after a key
    // take one layout, found once.
    const pangotext::Laid& drawnLaid() const;
    // After each change of the text.
    void textChanged();
    void updateContentSize();
    // While editing, the view scrolls just far enough to show the caret's
    // line with the container's insets (after a key, a paste, a delete or a
    // move of the caret).
    void scrollToCaret();
    // The drawn line's x of its origin within the text box.
    double lineOrigin(std::size_t line) const;
    EditableText text_;
    AttributedString attributed_;
    TextRange selection_;
    std::optional<TextRange> marked_;
    // The x an up or down move keeps, while the caret stays where it put it.
    double goalX_ = 0;
    std::optional<std::size_t> goalAt_;
    std::weak_ptr<TextViewDelegate> delegate_;
    mutable std::shared_ptr<const pangotext::Laid> laid_;
    mutable double laidWidth_ = 0;
    mutable Font laidFont_;
};

using TextViewPtr = std::shared_ptr<TextView>;

}  // namespace kit
