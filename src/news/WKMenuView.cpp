/*
 * Builds a scrolling row of titles once, when the view first gets a superview, and then keeps one
 * of them selected. The selection changes in two ways: a tap goes through didPressedMenuItem, and
 * a swipe of the pages arrives as slideMenuAtProgress, which settles on a title at a whole page.
 * Both finish in refreshContenOffset, which brings the selected title into view. The underline bar
 * is created here but moved by whoever owns the pages.
 */
#include "src/news/WKMenuView.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace client {

WKMenuView::WKMenuView(const kit::Rect& frame, std::vector<NewsTagPtr> buttonItems,
                       std::optional<kit::Color> backgroundColor, double norSize_, double selSize_,
                       std::optional<kit::Color> norColor_, std::optional<kit::Color> selColor_)
    : kit::View(frame),
      norSize(norSize_),
      selSize(selSize_),
      norColor(norColor_),
      selColor(selColor_),
      items(std::move(buttonItems)),
      bgColor(backgroundColor.value_or(kit::Color::rgb(4, 19, 27))) {}

// The delegate must be set before the view is attached, since addItems asks it for the widths. The
// scroll view comes first because the items and the bar are added to it.
void WKMenuView::didMoveToSuperview() {
    if (built_ || !superview()) return;
    built_ = true;
    addScrollView();
    addItems();
    addSliderView();
}

void WKMenuView::addScrollView() {
    auto scroll = std::make_shared<kit::ScrollView>(kit::Rect{0, 0, frame().width, frame().height});
    scroll->showsHorizontalScrollIndicator = false;
    scroll->showsVerticalScrollIndicator = false;
    scroll->backgroundColor = bgColor;
    addSubview(scroll);
    scrollView = scroll;
}

void WKMenuView::addItems() {
    auto scroll = scrollView.lock();
    auto self = std::static_pointer_cast<WKMenuView>(shared_from_this());
    const double h = frame().height;
    double x = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::optional<double> answered;
        if (auto d = delegate.lock()) answered = d->menuViewWidthForItemAtIndex(*this, int(i));
        const double width = answered.value_or(kDefaultItemWidth);
        auto item = std::make_shared<WKMenuItem>(kit::Rect{x, 0, width, h});
        // Tags start at 1 because itemWithTag turns away 0 and below.
        item->tag = int(i) + 1;
        item->delegate = std::static_pointer_cast<WKMenuItemDelegate>(self);
        item->backgroundColor = bgColor;
        // Sizes under these limits are not passed on, which leaves the item's own 15 and 18. All
        // of this comes before setTitle, whose drawing fixes the font and colour.
        if (norSize > 0.0001) item->setNormalSize(norSize);
        if (selSize >= 1) item->setSelectedSize(selSize);
        if (norColor) item->setNormalColor(*norColor);
        if (selColor) item->setSelectedColor(*selColor);
        item->setTitle(items[i] ? items[i]->tagName : "");
        if (i == 0) {
            item->selectedItemWithoutAnimation();
            selItem = item;
        }
        scroll->addSubview(item);
        x += width;
    }
    const double w = frame().width;
    // The content is kept wider than the frame: three items of 76 in a frame of 300 give 300.5,
    // six give 466.
    scroll->setContentSize({x < w ? w + 0.5 : x + 10, h});
}

void WKMenuView::addSliderView() {
    // The place the pager's formula gives for a first item 76 wide: 76 / 4 - 5 = 14, and a width
    // of 76 / 2 + 10 = 48.
    sliderView = std::make_shared<kit::View>(kit::Rect{14, frame().height - 3, 48, 3});
    sliderView->backgroundColor = kit::Color::rgb(255, 205, 52);
    if (auto scroll = scrollView.lock()) scroll->addSubview(sliderView);
}

std::shared_ptr<WKMenuItem> WKMenuView::itemWithTag(int tag) const {
    auto scroll = scrollView.lock();
    if (!scroll || tag <= 0) return nullptr;
    for (const auto& v : scroll->subviews()) {
        if (v->tag == tag) return std::dynamic_pointer_cast<WKMenuItem>(v);
    }
    return nullptr;
}

std::shared_ptr<WKMenuItem> WKMenuView::itemAt(int index) const { return itemWithTag(index + 1); }

void WKMenuView::didPressedMenuItem(WKMenuItem& item) {
    if (selItem.get() == &item) return;
    // Keeps the item alive through the delegate's call, which comes while selItem is still the
    // previous title.
    auto keep = std::static_pointer_cast<WKMenuItem>(item.shared_from_this());
    if (auto d = delegate.lock()) d->menuViewDidSelesctedIndex(*this, item.tag - 1);
    keep->setSelected(true);
    if (selItem) selItem->setSelected(false);
    selItem = keep;
    refreshContenOffset();
}

void WKMenuView::slideMenuAtProgress(double progress) {
    // Pages bouncing past either end give progress outside the pages: the
    // rates are kept to 0..1 there.
    if (!std::isfinite(progress)) return;
    // Progress 1.25 gives i = 1 and f = 0.25: the second title gets rate 0.75, the third 0.25.
    // Truncation goes towards zero, so -0.25 gives i = 0 and a first rate of 1.25, cut to 1.
    const int i = int(std::trunc(progress));
    const double f = progress - i;
    if (auto a = itemWithTag(i + 1)) a->setRate(std::clamp(1 - f, 0.0, 1.0));
    if (auto b = itemWithTag(i + 2)) b->setRate(std::clamp(f, 0.0, 1.0));
    if (f == 0) {
        // Arriving at page 2 from 1.9 shifts the pair on by one, which would leave the second
        // title at its last rate of 0.1.
        if (i >= 1) {
            if (auto before = itemWithTag(i)) before->setRate(0);
        }
        if (auto now = itemWithTag(i + 1)) selItem = now;
        refreshContenOffset();
    }
}

void WKMenuView::refreshContenOffset() {
    auto scroll = scrollView.lock();
    if (!scroll || !selItem) return;
    const double c = scroll->contentSize().width;
    const double v = scroll->frame().width;
    const double x = selItem->frame().x, w = selItem->frame().width;
    if (c < frame().width) return;
    double offset;
    // Near the left end the row rests at 0, near the right end at c - v, and between them the
    // title is centred. With v = 300, c = 600 and a title 76 wide at 228, the offset is 228 + 38 -
    // 150 = 116. At 440 centring gives 328, which would pass the end, so it becomes 300.
    if (x <= v / 2) {
        offset = 0;
    } else if (c - x <= v / 2) {
        offset = c - v;
    } else {
        offset = x + w / 2 - v / 2;
        if (offset + v > c) offset = c - v;
    }
    scroll->setContentOffset({offset, 0}, true);
}

}  // namespace client
