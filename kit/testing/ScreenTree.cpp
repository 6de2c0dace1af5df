/*
 * Prints a window's views as indented text. print() walks the layers of a ScreenScope, builds a
 * tree of Nodes from the views that earn a line, and emit() sorts siblings by position and writes
 * them. A line comes from describe(), which joins class name, content, frame and state; when it is
 * empty the view is left out and its children move up to the nearest printed ancestor.
 * accountsFor() walks the same layers and tells which views the listing covers, with or without a
 * line of their own.
 */
#include "kit/testing/ScreenTree.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "kit/foundation/OneLine.h"
#include "kit/foundation/Text.h"
#include "kit/testing/Query.h"
#include "kit/testing/ScreenScope.h"
#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/ProgressView.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/Slider.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/InputArea.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/Label.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/ProgressHUDView.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TabBarButton.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/ui/ViewController.h"
#include "kit/testing/WebPageQuery.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"

namespace kit::testing {

namespace {

std::string num(double v) {
    // Values within 0.05 of a whole number lose their fraction: 11.96 prints as 12 and 12.3 as
    // 12.3. This also keeps a tiny negative from printing as -0.0.
    if (std::fabs(v - std::round(v)) < 0.05) return std::to_string(long(std::lround(v)));
    return text::format("%.1f", v);
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n') out += "\\n";
        else if (c == '"') out += "\\\"";
        else out += c;
    }
    return out + "\"";
}

std::string imageName(const ImagePtr& image) {
    if (!image) return {};
    return image->name().empty() ? image->description() : image->name();
}

// Puts a space before each part and ignores empty ones, so a built string is either empty or
// starts with a space. describe() relies on that when it appends right after the class name.
void add(std::string& line, const std::string& part) {
    if (part.empty()) return;
    line += ' ';
    line += part;
}

std::string controlState(const Control& c) {
    std::string s;
    if (!c.isEnabled()) add(s, "disabled");
    if (c.isSelected()) add(s, "selected");
    if (c.isHighlighted()) add(s, "highlighted");
    // substr(1) drops the space add() put in front: a disabled, selected control gives "[disabled
    // selected]".
    return s.empty() ? s : "[" + s.substr(1) + "]";
}

const char* hudKind() {
    const char* kind = "";
    switch (ProgressHUD::kind()) {
    case ProgressHUD::Kind::Hidden: return "";
    case ProgressHUD::Kind::Spinner: kind = "spinner"; break;
    case ProgressHUD::Kind::Progress: kind = "progress"; break;
    case ProgressHUD::Kind::Success: kind = "success"; break;
    case ProgressHUD::Kind::Error: kind = "error"; break;
    case ProgressHUD::Kind::Info: kind = "info"; break;
    }
    return kind;
}

// The HUD from its state, for a window that does not draw it.
std::string hudLine() {
    if (!ProgressHUD::isVisible()) return {};
    std::string line = std::string("ProgressHUD ") + hudKind();
    // Progress is a fraction, so 0.5 prints as 50%.
    if (ProgressHUD::kind() == ProgressHUD::Kind::Progress) line += " " + num(ProgressHUD::progress() * 100) + "%";
    if (!ProgressHUD::status().empty()) line += " " + quoted(ProgressHUD::status());
    return line;
}

// The parts of a control drawn by the control's own line.
void ownParts(const View& v, std::set<const View*>& skip) {
    // Parts are matched by address. print() calls this on the control before the walk reaches its
    // children, so the parts are already in the set by then.
    if (auto* b = dynamic_cast<const Button*>(&v)) {
        skip.insert(b->titleLabel().get());
        skip.insert(b->imageView().get());
    } else if (auto* t = dynamic_cast<const TabBarButton*>(&v)) {
        skip.insert(t->titleLabel().get());
        skip.insert(t->imageView().get());
        skip.insert(t->badgeLabel().get());
    } else if (auto* w = dynamic_cast<const WebView*>(&v)) {
        // Skipping the scroll view drops all the views under it too; print() lists the page's own
        // parts in their place.
        skip.insert(w->scrollView().get());
    }
}

// "row=0.3" for a table's cell, "item=0.3" for a collection's.
std::string placeOf(const View& v) {
    auto* row = dynamic_cast<const TableViewCell*>(&v);
    auto* item = dynamic_cast<const CollectionViewCell*>(&v);
    if (!row && !item) return {};
    // The climb goes on past containers of the other kind, or ones that give no index path, so a
    // table cell still finds its table from inside nested views.
    for (auto p = v.superview(); p; p = p->superview()) {
        std::optional<IndexPath> ip;
        if (auto* table = dynamic_cast<TableView*>(p.get()); table && row) ip = table->indexPathForCell(*row);
        if (auto* coll = dynamic_cast<CollectionView*>(p.get()); coll && item) ip = coll->indexPathForCell(*item);
        if (ip) return text::format("%s=%d.%d", row ? "row" : "item", ip->section, ip->row);
    }
    return {};
}

// What a view shows; "" when it shows nothing of its own.
std::string content(const View& v) {
    // The first branch that fits decides, and the last falls back on visibleText(). An empty
    // result matters: printable() uses it to drop blank labels and images.
    std::string line;
    if (auto* l = dynamic_cast<const Label*>(&v)) {
        if (!l->text().empty()) add(line, quoted(l->text()));
    } else if (auto* b = dynamic_cast<const Button*>(&v)) {
        // A button's read text is its title unless it reads otherwise (a caption drawn in its picture).
        if (!b->visibleText().empty()) add(line, quoted(b->visibleText()));
        // The background is named when there is no foreground image; a button with both shows just
        // image=.
        if (auto img = b->currentImage()) add(line, "image=" + imageName(img));
        else if (auto bg = b->currentBackgroundImage()) add(line, "background=" + imageName(bg));
    } else if (auto* t = dynamic_cast<const TabBarButton*>(&v)) {
        add(line, quoted(t->visibleText()));
        if (auto& item = t->item(); item && item->badgeValue()) add(line, "badge=" + quoted(*item->badgeValue()));
    } else if (auto* i = dynamic_cast<const ImageView*>(&v)) {
        if (auto img = i->currentImage()) add(line, "image=" + imageName(img));
    } else if (dynamic_cast<const TextField*>(&v) || dynamic_cast<const TextView*>(&v)) {
        std::string shown = v.visibleText();
        if (!shown.empty()) add(line, quoted(shown));
        else if (std::string p = placeholderOf(v); !p.empty()) add(line, "placeholder=" + quoted(p));
    } else if (auto* seg = dynamic_cast<const SegmentedControl*>(&v)) {
        std::string all;
        for (int i = 0; i < seg->numberOfSegments(); ++i) {
            std::string t = quoted(seg->titleForSegment(i));
            // The selected segment stands in brackets: "Day"|["Week"]|"Month".
            all += (i ? "|" : "") + (i == seg->selectedSegmentIndex() ? "[" + t + "]" : t);
        }
        add(line, all);
    } else if (auto* slider = dynamic_cast<const Slider*>(&v)) {
        add(line, "value=" + num(slider->value()));
    } else if (auto* pages = dynamic_cast<const PageControl*>(&v)) {
        // Pages count from 0 in the control and from 1 in print, so the first of three reads
        // page=1/3.
        add(line, text::format("page=%d/%d", pages->currentPage() + 1, pages->numberOfPages()));
    } else if (auto* bar = dynamic_cast<const ProgressView*>(&v)) {
        add(line, "progress=" + num(bar->progress() * 100) + "%");
    } else if (dynamic_cast<const ProgressHUDView*>(&v)) {
        add(line, hudKind());
        if (!v.visibleText().empty()) add(line, quoted(v.visibleText()));
    } else if (auto* w = dynamic_cast<const WebView*>(&v)) {
        if (!w->title().empty()) add(line, quoted(w->title()));
        if (!w->url().empty()) add(line, "url=" + w->url());
        if (w->isLoading()) add(line, "[loading]");
    } else if (std::string shown = v.visibleText(); !shown.empty()) {
        add(line, quoted(shown));
    }
    add(line, placeOf(v));
    return line;
}

std::string extras(const View& v) {
    std::string line;
    if (auto* c = dynamic_cast<const Control*>(&v)) add(line, controlState(*c));
    if (v.isFirstResponder()) add(line, "[editing]");
    if (auto* spinner = dynamic_cast<const ActivityIndicator*>(&v); spinner && spinner->isAnimating()) {
        add(line, "[spinning]");
    }
    // A text view is left out here even though it may scroll; other scroll views print where they
    // stand, such as offset=0,120 content=320x900.
    if (auto* s = dynamic_cast<const ScrollView*>(&v); s && !dynamic_cast<const TextView*>(&v)) {
        Point o = s->contentOffset();
        Size cs = s->contentSize();
        add(line, "offset=" + num(o.x) + "," + num(o.y) + " content=" + num(cs.width) + "x" + num(cs.height));
    }
    if (auto* cell = dynamic_cast<const TableViewCell*>(&v); cell && cell->isSelected()) add(line, "[selected]");
    if (auto* cell = dynamic_cast<const CollectionViewCell*>(&v); cell && cell->isSelected()) add(line, "[selected]");
    return line;
}

// Views worth a line: anything but a plain container, and no empty label or image.
bool printable(const View& v, const std::string& shown) {
    // The name is compared, not the type, so a subclass with a class name of its own still gets a
    // line. A plain View gets none even when it has text.
    if (v.className() == "View") return false;
    if (shown.empty() && (dynamic_cast<const Label*>(&v) || dynamic_cast<const ImageView*>(&v))) return false;
    return true;
}

std::string frameText(const View& v) {
    Rect f = v.frameInWindow();
    return "(" + num(f.x) + "," + num(f.y) + " " + num(f.width) + "x" + num(f.height) + ")";
}

}  // namespace

// An empty string means the view has no line of its own, which is not an error.
std::string ScreenTree::describe(const View& view) {
    // The system keys print as one line of their own, below the screen.
    if (view.className() == "KeyboardKeys") return {};
    // An input area holding neither an input view nor an accessory has nothing to show.
    if (view.className() == "InputArea" && !InputArea::inputView() && !InputArea::accessoryView()) return {};
    std::string shown = content(view);
    if (!printable(view, shown)) return {};
    std::string line(view.className());
    line += shown;
    line += ' ';
    line += frameText(view);
    line += extras(view);
    return text::oneLine(line);
}

namespace {

// A printed line and the printed lines under it.
struct Node {
    std::string line;
    std::string text;  // what the line shows, so a child label repeating it is left out
    // In window coordinates for views; emit() orders siblings by it.
    Rect frame;
    // Held by pointer so that a Node keeps its address when this vector grows or is sorted;
    // print() keeps raw pointers to Nodes during the walk.
    std::vector<std::unique_ptr<Node>> kids;
};

// Siblings read top to bottom, then left to right, as a person reads the
// screen; things centred on one line (a bar's buttons and title) read left to right.
void emit(Node& node, int level, std::string& out) {
    // What a page or a person wrote stays on its line, and no terminal takes it for a command.
    if (!node.line.empty()) out += std::string(std::size_t(level) * 2, ' ') + text::oneLine(node.line) + "\n";
    std::stable_sort(node.kids.begin(), node.kids.end(), [](auto& a, auto& b) {
        // Rounding puts middles of 43.6 and 44.4 on one line, at 44. Comparing rounded values
        // keeps the order consistent, which a "close enough" test would not, and the sort needs
        // that. Full ties stay in subview order.
        double ya = std::round(a->frame.midY()), yb = std::round(b->frame.midY());
        if (ya != yb) return ya < yb;
        return a->frame.x < b->frame.x;
    });
    // The root has no line, so its children are written at the level it was given and not one
    // deeper.
    for (auto& k : node.kids) emit(*k, node.line.empty() ? level : level + 1, out);
}

}  // namespace

std::string ScreenTree::print(const std::shared_ptr<Window>& window) {
    if (!window) return {};
    // Lays out first, so that the frames read below are current.
    window->layoutIfNeeded();
    std::string out = "Window " + num(window->bounds().width) + "x" + num(window->bounds().height);
    if (auto vc = window->visibleViewController()) {
        out += " ";
        out += vc->className();
        if (!vc->title().empty()) out += " " + text::oneLine(quoted(vc->title()));
    }
    out += "\n";

    // The tree lists what a picture of the screen shows: a view fading out
    // is drawn until its animation ends, though its alpha is already 0.
    ScreenScope scope(window, ScreenScope::Seen::AsDrawn);
    bool hudDrawn = false;
    auto printLayer = [&](const std::shared_ptr<View>& layer) {
        std::set<const View*> skip;
        Node root;
        // The node each depth's children hang under.
        std::vector<Node*> parents;
        scope.walk(layer, [&](View& v, int depth, const Rect& visible) {
            // parents[d] is the Node for children of the view last visited at depth d. The walk
            // visits parents first, so the entry above is already set; shrinking drops what an
            // earlier, deeper branch left behind.
            parents.resize(std::size_t(depth) + 1);
            Node* parent = depth == 0 ? &root : parents[std::size_t(depth) - 1];
            // Until the view earns a line, its children hang under its own parent: for a table, a
            // plain View and a label inside it, the label ends up under the table.
            parents[std::size_t(depth)] = parent;
            if (skip.count(&v) || (v.superview() && skip.count(v.superview().get()))) {
                // Adding the view itself carries the skip down to its children, whose superview is
                // then in the set as well.
                skip.insert(&v);
                return;
            }
            // Must come before the early returns below, or the parts of a control without a line
            // would be printed on their own.
            ownParts(v, skip);
            if (dynamic_cast<const ProgressHUDView*>(&v)) hudDrawn = true;
            // Drops this view alone. The walk still goes on to its children, which may show
            // outside a parent that does not clip.
            if (visible.isEmpty()) return;
            std::string line = describe(v);
            if (line.empty()) return;
            // The scope let this view through, so an alpha set this low means it is still drawn by
            // an animation.
            if (v.alpha < 0.01) line += " [fading]";
            // A label is dropped when it repeats exactly the text of the nearest printed ancestor.
            if (dynamic_cast<const Label*>(&v) && !parent->text.empty() && parent->text == v.visibleText()) return;
            auto node = std::make_unique<Node>();
            node->line = std::move(line);
            node->text = v.visibleText();
            node->frame = v.frameInWindow();
            if (auto* web = dynamic_cast<const WebView*>(&v)) {
                // The page reads as its headings, paragraphs, links and pictures.
                for (const auto& part : WebPageQuery::visibleNodes(*web)) {
                    auto line = std::make_unique<Node>();
                    line->line = WebPageQuery::describe(part);
                    line->frame = part.frame;
                    // Parts of the page hang flat under the web view, in whatever order their
                    // frames give in emit().
                    node->kids.push_back(std::move(line));
                }
            }
            // Taken before the move on the next line, which empties `node` but leaves the Node at
            // its address.
            parents[std::size_t(depth)] = node.get();
            parent->kids.push_back(std::move(node));
        });
        // Level 1 indents by two spaces, under the window's own line.
        emit(root, 1, out);
    };
    // Layers print one after another, back to front; sorting by position happens within a layer
    // and not across them.
    for (auto& layer : scope.content()) printLayer(layer);
    for (auto& layer : scope.overlays()) printLayer(layer);
    // A HUD view met in the walk sets the flag even when no part of it is visible, so the HUD is
    // not listed a second time from its state.
    if (!hudDrawn) {
        std::string hud = hudLine();
        if (!hud.empty()) out += "  " + text::oneLine(hud) + "\n";
    }
    // The system keys are no views; an input view in their place prints above.
    if (Keyboard::isVisible() && !InputArea::inputView()) {
        Rect k = Keyboard::shownFrame();
        // Moves the top past the accessory view: a shown frame at y 400 with a 44 high accessory
        // puts the keys at 444.
        k.y += InputArea::accessoryHeight();
        k.height = InputArea::keysHeight();
        out += "  Keyboard (" + num(k.x) + "," + num(k.y) + " " + num(k.width) + "x" + num(k.height) + ")\n";
    }
    return out;
}

std::function<bool(const View&)> ScreenTree::accountsFor(const std::shared_ptr<Window>& window) {
    // Shared, so the returned function and its copies use one set that outlives this call. The set
    // is a snapshot of addresses and keeps no view alive, so ask while the views still exist.
    auto held = std::make_shared<std::set<const View*>>();
    if (window) {
        ScreenScope scope(window, ScreenScope::Seen::AsDrawn);
        held->insert(window.get());
        auto take = [&](const std::shared_ptr<View>& layer) {
            // Takes views without a line too, such as plain containers and a button's parts.
            // Hidden subtrees are not visited and so are not accounted for.
            scope.walk(layer, [&](View& v, int, const Rect&) { held->insert(&v); });
        };
        for (auto& layer : scope.content()) take(layer);
        for (auto& layer : scope.overlays()) take(layer);
        // Layers under the screen that covers the window are drawn over by it.
        const auto& layers = window->subviews();
        // The first content layer is the lowest one still seen. With A under a covering B, the
        // content starts at B and A is taken below; with no content at all, the loop goes through
        // all the layers.
        const auto bottom = scope.content().empty()
                                ? layers.end()
                                : std::find(layers.begin(), layers.end(), scope.content().front());
        for (auto it = layers.begin(); it != bottom; ++it) {
            // Overlays are left to the loop above; a hidden layer adds nothing, because the walk
            // stops at its top view.
            if (!window->isOverlay(it->get())) take(*it);
        }
    }
    return [held](const View& v) { return held->count(&v) > 0; };
}

}  // namespace kit::testing
