/*
 * Turns bar items into views and lays them out in a row. setItems builds views_ in step with
 * items_, one entry each, and layoutSubviews then works from views_ alone, reading nullptr as a
 * flexible space.
 */
#include "kit/ui/Toolbar.h"

#include <algorithm>

#include "kit/ui/Label.h"

namespace kit {

Toolbar::Toolbar(const Rect& frame) : View(frame) { backgroundColor = Color::rgb(247, 247, 247); }

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items) {
    for (auto& v : views_) {
        if (v) v->removeFromSuperview();
    }
    views_.clear();
    items_ = std::move(items);
    for (const auto& item : items_) {
        // A null item counts as a flexible space too, which keeps the two lists the same length.
        if (!item || item->flexible) {
            views_.push_back(nullptr);
            continue;
        }
        if (item->customView) {
            views_.push_back(item->customView);
            addSubview(item->customView);
            continue;
        }
        auto button = std::make_shared<Button>(Button::Type::System);
        if (!item->title.empty()) button->setTitle(item->title);
        if (item->image) button->setImage(item->image);
        button->titleLabel()->font = item->style == BarButtonItem::Style::Done ? Font::boldSystem(17) : Font::system(17);
        if (item->tintColor) {
            button->tintColor = *item->tintColor;
            button->setTitleColor(*item->tintColor);
        }
        button->setEnabled(item->enabled);
        // The button's action holds its item weakly, so a button that outlives the item does
        // nothing when tapped.
        std::weak_ptr<BarButtonItem> weak = item;
        button->addTarget(button, ControlEvent::TouchUpInside, [weak] {
            if (auto it = weak.lock()) it->trigger();
        });
        views_.push_back(button);
        addSubview(button);
    }
    setNeedsLayout();
}

// Views are measured first, at least 30 points wide each, and flexible spaces split the rest. At
// width 320, two 50 point items around one space leave 320 - 100 - 4 * 8 = 188 for it, so the
// items stand at x 8 and 262 and the last ends 8 from the edge. When nothing is left, the share is
// 0.
void Toolbar::layoutSubviews() {
    const Rect b = bounds();
    double fixed = 0;
    int flexibles = 0;
    std::vector<double> widths;
    for (const auto& v : views_) {
        const double w = v ? std::max(v->sizeThatFits({b.width, b.height}).width, 30.0) : 0;
        widths.push_back(w);
        if (v) fixed += w;
        else ++flexibles;
    }
    const double gaps = kMargin * double(views_.size() + 1);
    const double share = flexibles > 0 ? std::max(0.0, b.width - fixed - gaps) / flexibles : 0;
    double x = kMargin;
    for (std::size_t i = 0; i < views_.size(); ++i) {
        if (views_[i]) views_[i]->setFrame({x, 0, widths[i], b.height});
        x += (views_[i] ? widths[i] : share) + kMargin;
    }
}

}  // namespace kit
