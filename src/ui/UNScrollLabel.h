#pragma once
// One line of text in a fixed box.  A text wider than the box runs from
// right to left without end when scrolling is asked for, followed by a copy
// of itself half a box-width behind, like a marquee; a text that fits stands
// still.  The run goes on only while the label is in a window.

#include <memory>
#include <optional>
#include <string>

#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"

namespace client {

class UNScrollLabel : public kit::View {
public:
    // Points a second the text runs.
    static constexpr double kSpeed = 60;
    // The key of the running scroll on the scroll view's layer.
    static constexpr const char* kScrollKey = "textScroll";

    // The font is not used here; setFont chooses it.
    UNScrollLabel(const kit::Rect& frame, std::optional<kit::Font> font = std::nullopt);
    std::string_view className() const override { return "UNScrollLabel"; }

    // Shows the text: new scroll view and labels, laid out from the start,
    // running when `animate` is on and the text is wider than the box.
    void setTitle(const std::string& text, bool animate);

    const std::string& text() const { return text_; }
    // Stores the text only; nothing is shown until setTitle.
    void setText(std::string text) { text_ = std::move(text); }
    // For the next setTitle; none means the default label font.
    const std::optional<kit::Font>& font() const { return font_; }
    void setFont(std::optional<kit::Font> font) { font_ = std::move(font); }
    // Applied to both labels at once.
    const std::optional<kit::Color>& textColor() const { return textColor_; }
    void setTextColor(kit::Color color);

    const std::shared_ptr<kit::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<kit::Label>& firstLabel() const { return firstLabel_; }
    const std::shared_ptr<kit::Label>& secondLabel() const { return secondLabel_; }
    // The owner wants scrolling (turned off when the text fits).
    bool animate() const { return animate_; }
    // A run is under way.
    bool isAnimating() const { return animating_; }

    // Starts a run unless the flag is off or one is under way.
    void textScroll(bool animate);

protected:
    void didMoveToWindow() override;

private:
    void rebuild();
    void layoutText(bool animate);
    void scrollEnd(const kit::ScrollView* run, bool finished);
    void stopScrolling();

    std::string text_;
    std::optional<kit::Font> font_;
    std::optional<kit::Color> textColor_;
    std::shared_ptr<kit::ScrollView> scrollView_;
    std::shared_ptr<kit::Label> firstLabel_;
    std::shared_ptr<kit::Label> secondLabel_;
    bool animate_ = true;
    bool animating_ = false;
};

}  // namespace client
