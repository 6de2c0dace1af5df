#pragma once
// The scrollable row of channel names over the news pages, with an underline
// bar.  A tap on a title that is not the selected one tells the delegate; a
// swipe of the pages blends the colours of the two titles it lies between.

#include <memory>
#include <optional>
#include <vector>

#include "kit/ui/Color.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"
#include "src/news/NewsTag.h"
#include "src/news/WKMenuItem.h"

namespace client {

class WKMenuView;

class WKMenuViewDelegate {
public:
    virtual ~WKMenuViewDelegate() = default;
    virtual void menuViewDidSelesctedIndex(WKMenuView& /*menu*/, int /*index*/) {}
    // Nothing: the menu's own width.
    virtual std::optional<double> menuViewWidthForItemAtIndex(WKMenuView& /*menu*/, int /*index*/) {
        return std::nullopt;
    }
};

class WKMenuView : public kit::View, public WKMenuItemDelegate {
public:
    static constexpr double kDefaultItemWidth = 76;

    WKMenuView(const kit::Rect& frame, std::vector<NewsTagPtr> buttonItems, std::optional<kit::Color> backgroundColor,
               double norSize, double selSize, std::optional<kit::Color> norColor, std::optional<kit::Color> selColor);
    std::string_view className() const override { return "WKMenuView"; }

    double norSize = 0;
    double selSize = 0;
    std::optional<kit::Color> norColor;
    std::optional<kit::Color> selColor;
    std::vector<NewsTagPtr> items;
    std::weak_ptr<WKMenuViewDelegate> delegate;
    std::shared_ptr<kit::View> sliderView;
    std::weak_ptr<kit::ScrollView> scrollView;
    std::shared_ptr<WKMenuItem> selItem;
    kit::Color bgColor;

    void slideMenuAtProgress(double progress);
    void refreshContenOffset();
    void didPressedMenuItem(WKMenuItem& item) override;
    // The item of an index, or nullptr.
    std::shared_ptr<WKMenuItem> itemAt(int index) const;

    void didMoveToSuperview() override;

private:
    void addScrollView();
    void addItems();
    void addSliderView();
    std::shared_ptr<WKMenuItem> itemWithTag(int tag) const;

    bool built_ = false;
};

}  // namespace client
