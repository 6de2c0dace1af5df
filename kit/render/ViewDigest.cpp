/*
 * Folds what a view draws by itself into one 64-bit number, or gives none when too much else
 * decides its pixels. First the kinds that cannot be summed are turned away; then a Sum takes in
 * the class, the geometry, the layer's looks, the children in order and, last, the values of the
 * view's own kind. Images and child views count by address, not by content. A value that a painter
 * starts to read has to be added here too, or two different looks get the same number.
 */
#include "kit/render/ViewDigest.h"

#include <bit>
#include <functional>
#include <string_view>
#include <typeinfo>

#include "kit/render/ContentPainter.h"
#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/KeyboardKeysView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/ProgressView.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/Slider.h"
#include "kit/ui/Switch.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/ui/WebView.h"

namespace kit::render {

namespace {

// Mixes in the manner of FNV-1a, but a whole 64-bit word at a time: xor, then multiply. The
// multiplication makes the order count, so the same values fed in another order give another
// number. Callers cast enums to int and object pointers to const void* to pick the overload they
// mean.
class Sum {
public:
    void add(std::uint64_t v) { h_ = (h_ ^ v) * 0x100000001b3ULL; }
    // Goes by the bits, so the smallest change counts, and 0.0 and -0.0 give different sums.
    void add(double v) { add(std::bit_cast<std::uint64_t>(v)); }
    void add(bool v) { add(std::uint64_t(v ? 1 : 2)); }
    // Passing through 32 bits keeps the sign from spreading: -1 goes in as 4294967295.
    void add(int v) { add(std::uint64_t(std::uint32_t(v))); }
    void add(const void* p) { add(std::uint64_t(reinterpret_cast<std::uintptr_t>(p))); }
    void add(std::string_view s) { add(std::uint64_t(std::hash<std::string_view>{}(s))); }
    template <class... T>
    void all(const T&... v) {
        (add(v), ...);
    }
    void add(const Color& c) { all(c.r, c.g, c.b, c.a); }
    void add(const Point& p) { all(p.x, p.y); }
    void add(const Size& z) { all(z.width, z.height); }
    void add(const EdgeInsets& e) { all(e.top, e.left, e.bottom, e.right); }
    void add(const Font& f) { all(std::string_view(f.name), f.size, f.bold); }
    template <class T>
    void add(const std::optional<T>& o) {
        // Whether there is a value goes in first, so an unset colour and a set one that is all
        // zeros differ: the first feeds one word, the second five.
        add(o.has_value());
        if (o) add(*o);
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ULL;
};

template <class T>
const T* digestAs(const View& v) {
    // Matches subclasses too, and gives null for other kinds.
    return dynamic_cast<const T*>(&v);
}

// Drawn from more than a few values: a web page, text being edited, the
// navigation bar (drawn above its bounds too, under the status bar), other
// bars, wheels, keys, layers drawn by code, a view kept beside the tree.
bool unsummed(const View& v) {
    const Layer& layer = v.layer();
    // A sum of the view's own fields would miss what these draw, so one of them is enough to
    // refuse a number.
    if (layer.shape || layer.mirror || !layer.sublayers().empty() || layer.hasAnimations()) return true;
    if (ContentPainter::backgroundViewOf(v)) return true;
    // The parent is asked as well because a web page is painted into the web view's scroll view,
    // whose own class does not tell that.
    return digestAs<TextField>(v) || digestAs<TextView>(v) || digestAs<NavigationBar>(v) || digestAs<ProgressView>(v) ||
           digestAs<ActivityIndicator>(v) || digestAs<Switch>(v) || digestAs<Slider>(v) || digestAs<PickerView>(v) || digestAs<DatePicker>(v) ||
           digestAs<KeyboardKeysView>(v) || digestAs<PageControl>(v) || digestAs<SegmentedControl>(v) || digestAs<WebView>(v) ||
           (v.superview() && digestAs<WebView>(*v.superview()));
}

void addLabel(Sum& s, const Label& label) {
    // The plain text and the attributed runs both go in, without asking which of them is drawn, so
    // a change to either gives a new number.
    s.add(std::string_view(label.text()));
    for (const auto& run : label.attributedText().runs()) {
        const TextAttributes& a = run.attributes;
        s.all(std::string_view(run.text), a.font, a.color, a.backgroundColor, a.underline, a.strikethrough, a.kern);
    }
    s.all(label.attributedText().lineSpacing, label.font, label.textColor, label.highlightedTextColor,
          label.highlighted, label.enabled, int(label.textAlignment), label.numberOfLines, int(label.lineBreakMode));
}

}  // namespace

std::optional<std::uint64_t> ViewDigest::of(const View& v) {
    if (unsummed(v)) return std::nullopt;
    Sum s;
    const View::Presentation p = v.presentation();
    const AffineTransform& t = p.transform;
    // The class name is wrapped in a string_view on purpose: a bare const char* would pick the
    // const void* overload and sum its address instead of its letters.
    s.all(std::string_view(typeid(v).name()), v.hidden, p.center, p.boundsOrigin, p.size, t.a, t.b, t.c, t.d, t.tx,
          t.ty, p.alpha, p.backgroundColor, int(v.contentMode));
    const Layer& layer = v.layer();
    s.all(layer.cornerRadius, layer.borderWidth, layer.borderColor, layer.shadowColor, layer.shadowOffset,
          layer.shadowOpacity, layer.shadowRadius, layer.masksToBounds, layer.anchorPoint, layer.zPosition,
          static_cast<const void*>(layer.contents.get()));
    // The order subviews are drawn in.
    for (const auto& child : v.subviews()) s.add(static_cast<const void*>(child.get()));
    // The first kind that matches wins, and a view of none of these kinds is told by the common
    // values above alone.
    if (auto label = digestAs<Label>(v)) {
        addLabel(s, *label);
    } else if (auto image = digestAs<ImageView>(v)) {
        s.all(static_cast<const void*>(image->currentImage().get()), image->isAnimating());
    } else if (auto button = digestAs<Button>(v)) {
        s.all(static_cast<const void*>(button->currentBackgroundImage().get()), button->drawsPressDarkened());
    } else if (auto bar = digestAs<TabBar>(v)) {
        // Its picture or colour behind the tabs, and the hairline drawn unless a shadow picture replaces it.
        s.all(static_cast<const void*>(bar->style.backgroundImage.get()), bar->style.shadowImage != nullptr);
    } else if (auto cell = digestAs<TableViewCell>(v)) {
        s.all(cell->isSelected(), cell->isHighlighted(), int(cell->selectionStyle),
              static_cast<const void*>(cell->selectedBackgroundView().get()), int(cell->accessoryType),
              static_cast<const void*>(cell->accessoryView().get()), cell->separatorInset);
        // Separators are styled on the table, so a cell takes in the style of the nearest table
        // above it, however many views lie between. Stopping there keeps an outer table from
        // counting when tables are nested.
        for (auto up = v.superview(); up; up = up->superview()) {
            if (auto table = digestAs<TableView>(*up)) {
                s.all(int(table->separatorStyle), table->separatorColor, table->separatorInset);
                break;
            }
        }
    }
    // A picture or title of a button darkens with its press.
    if (auto up = v.superview(); up && digestAs<Button>(*up)) s.add(digestAs<Button>(*up)->drawsPressDarkened());
    return s.value();
}

}  // namespace kit::render
