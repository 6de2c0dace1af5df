#pragma once
// A button: title, title colour, image and background image per control
// state (normal, highlighted, selected, disabled), shown through its title
// label and image view.  A state without its own value shows the normal one.

#include <map>
#include <optional>
#include <string>

#include "kit/ui/AttributedString.h"
#include "kit/ui/Control.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace kit {

class Button : public Control {
public:
    enum class Type { Custom, System, DetailDisclosure, InfoLight, ContactAdd };

    Button();
    explicit Button(Type type);
    explicit Button(const Rect& frame);
    std::string_view className() const override { return "Button"; }
    Type buttonType() const { return type_; }

    void setTitle(std::string title, unsigned state = ControlState::Normal);
    void setAttributedTitle(AttributedString title, unsigned state = ControlState::Normal);
    void setTitleColor(Color color, unsigned state = ControlState::Normal);
    void setImage(ImagePtr image, unsigned state = ControlState::Normal);
    void setBackgroundImage(ImagePtr image, unsigned state = ControlState::Normal);

    // The value for a state, falling back to the normal state's.
    std::string title(unsigned state) const;
    std::optional<AttributedString> attributedTitle(unsigned state) const;
    Color titleColor(unsigned state) const;
    ImagePtr image(unsigned state) const;
    ImagePtr backgroundImage(unsigned state) const;

    std::string currentTitle() const { return title(state()); }
    Color currentTitleColor() const { return titleColor(state()); }
    ImagePtr currentImage() const { return image(state()); }
    ImagePtr currentBackgroundImage() const { return backgroundImage(state()); }

    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    // Change these before the first layout, or call setNeedsLayout after.
    EdgeInsets contentEdgeInsets;
    EdgeInsets titleEdgeInsets;
    EdgeInsets imageEdgeInsets;
    bool adjustsImageWhenHighlighted = true;
    bool adjustsImageWhenDisabled = true;
    bool showsTouchWhenHighlighted = false;
    // Held with no pressed look of its own (no highlighted picture,
    // background or title colour) and the flag on: drawn with its pictures
    // darkened and its title dimmed, so that every press is seen.
    bool drawsPressDarkened() const;

    // Image and title side by side, plus the content insets.
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    std::string visibleText() const override { return currentTitle(); }

protected:
    void stateChanged() override;

private:
    template <class T>
    static std::optional<T> lookup(const std::map<unsigned, T>& m, unsigned state);
    void refresh();

    Type type_ = Type::Custom;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, AttributedString> attributedTitles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, ImagePtr> images_;
    std::map<unsigned, ImagePtr> backgroundImages_;
};

using ButtonPtr = std::shared_ptr<Button>;

}  // namespace kit
