#include "src/ui/PlaceholderTextView.h"

#include "kit/foundation/Text.h"
#include "kit/ui/ProgressHUD.h"

namespace client {

// The text view's delegate; owned by the PlaceholderTextView, which owns the
// text view, so its back pointer never outlives its owner.
class PlaceholderTextView::Delegate : public kit::TextViewDelegate {
public:
    explicit Delegate(PlaceholderTextView* owner) : owner_(owner) {}

    bool shouldChangeTextInRange(kit::TextView& tv, kit::TextRange, const std::string& replacement) override {
        if (replacement != "\n") return true;
        if (isBlank(tv.text())) kit::ProgressHUD::showErrorWithStatus("评论不能为空");
        return false;
    }
    void textViewDidChange(kit::TextView&) override { owner_->textDidChange(); }

private:
    PlaceholderTextView* owner_;
};

PlaceholderTextView::PlaceholderTextView(const kit::Rect& frame) : PlaceholderTextView(frame, "") {}

PlaceholderTextView::PlaceholderTextView(const kit::Rect& frame, const std::string& placehoder)
    : kit::View(frame) {
    mainLayoutWithPlaceholder(placehoder);
}

PlaceholderTextView::~PlaceholderTextView() = default;

void PlaceholderTextView::mainLayoutWithPlaceholder(const std::string& placehoder) {
    const kit::Rect b = bounds();
    textView = std::make_shared<kit::TextView>(kit::Rect(10, 0, b.width - 20, b.height));
    textView->font = kit::Font::system(15);
    textView->returnKeyType = kit::ReturnKeyType::Send;
    delegate_ = std::make_shared<Delegate>(this);
    textView->setDelegate(delegate_);
    addSubview(textView);

    placeholder = std::make_shared<kit::Label>(kit::Rect(15, 0, b.width - 30, 30));
    placeholder->textColor = kit::Color::lightGray();
    placeholder->font = kit::Font::system(14);
    placeholder->userInteractionEnabled = false;
    placeholder->setText(placehoder);
    addSubview(placeholder);
}

bool PlaceholderTextView::isBlank(const std::string& text) {
    return kit::text::trimWhiteSpace(text).empty();
}

void PlaceholderTextView::textDidChange() {
    const std::string& text = textView->text();
    placeholder->hidden = !isBlank(text);
    if (maxNumber < 0) return;
    const auto limit = static_cast<std::size_t>(maxNumber);
    // The cut never splits a surrogate pair (a half could not be written as
    // UTF-8): such a pair is left out whole.
    if (kit::text::utf16Length(text) > limit) textView->setText(kit::text::utf16Prefix(text, limit));
}

}  // namespace client
