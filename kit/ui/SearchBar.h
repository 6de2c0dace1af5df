#pragma once
// A search bar: a one-line field with a search icon at its start, drawn on
// a background picture, with its own placeholder and text colours and the
// search key as its return key.  The delegate hears each change a person
// makes to the text and the search key; setText() tells no one.

#include <memory>
#include <string>

#include "kit/ui/Color.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"

namespace kit {

class SearchBar;

class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar&) { return true; }
    // A person changed the text (typing, deleting, pasting, the clear button).
    virtual void searchBarTextDidChange(SearchBar&, const std::string& /*text*/) {}
    // The search key.
    virtual void searchBarSearchButtonClicked(SearchBar&) {}
};

enum class SearchBarStyle { Default, Prominent, Minimal };

class SearchBar : public View {
public:
    // The field's inset within the bar and its height, as on a phone.
    static constexpr double kFieldInset = 8;
    static constexpr double kFieldHeight = 28;
    static constexpr double kIconWidth = 26;

    explicit SearchBar(const Rect& frame);
    ~SearchBar() override;
    std::string_view className() const override { return "SearchBar"; }

    SearchBarStyle searchBarStyle = SearchBarStyle::Default;

    const std::string& text() const;
    void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    Color textColor() const;
    void setTextColor(Color color);
    Color placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(Color color);
    // The icon at the field's start (none until set).
    ImagePtr searchIcon() const { return icon_->image; }
    void setSearchIcon(ImagePtr image);
    // Drawn behind the field, stretched to it.
    ImagePtr searchFieldBackgroundImage() const { return background_->image; }
    void setSearchFieldBackgroundImage(ImagePtr image);

    void setDelegate(std::weak_ptr<SearchBarDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }

    // The field a person types into.
    const std::shared_ptr<TextField>& searchField() const { return field_; }

    // Both go to the field, which holds the keyboard focus.
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    void layoutSubviews() override;

private:
    class FieldRelay;
    void applyPlaceholder();

    std::shared_ptr<ImageView> background_;
    std::shared_ptr<TextField> field_;
    std::shared_ptr<ImageView> icon_;
    std::shared_ptr<FieldRelay> relay_;
    std::weak_ptr<SearchBarDelegate> delegate_;
    std::string placeholder_;
    Color placeholderColor_ = Color::lightGray();
};

using SearchBarPtr = std::shared_ptr<SearchBar>;

}  // namespace kit
