#include "kit/testing/ScreenTree.h"

#include <cmath>
#include <set>

#include "kit/foundation/Text.h"
#include "kit/testing/Query.h"
#include "kit/testing/ScreenScope.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TabBarButton.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace kit::testing {

namespace {

std::string num(double v) {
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
    return s.empty() ? s : "[" + s.substr(1) + "]";
}

// The parts of a control drawn by the control's own line.
void ownParts(const View& v, std::set<const View*>& skip) {
    if (auto* b = dynamic_cast<const Button*>(&v)) {
        skip.insert(b->titleLabel().get());
        skip.insert(b->imageView().get());
    } else if (auto* t = dynamic_cast<const TabBarButton*>(&v)) {
        skip.insert(t->titleLabel().get());
        skip.insert(t->imageView().get());
        skip.insert(t->badgeLabel().get());
    }
}

std::optional<IndexPath> rowOf(const View& v) {
    auto* cell = dynamic_cast<const TableViewCell*>(&v);
    if (!cell) return std::nullopt;
    for (auto p = v.superview(); p; p = p->superview()) {
        if (auto* table = dynamic_cast<TableView*>(p.get())) return table->indexPathForCell(*cell);
    }
    return std::nullopt;
}

// What a view shows; "" when it shows nothing of its own.
std::string content(const View& v) {
    std::string line;
    if (auto* l = dynamic_cast<const Label*>(&v)) {
        if (!l->text().empty()) add(line, quoted(l->text()));
    } else if (auto* b = dynamic_cast<const Button*>(&v)) {
        if (!b->currentTitle().empty()) add(line, quoted(b->currentTitle()));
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
    } else if (std::string shown = v.visibleText(); !shown.empty()) {
        add(line, quoted(shown));
    }
    if (auto ip = rowOf(v)) add(line, text::format("row=%d.%d", ip->section, ip->row));
    return line;
}

std::string extras(const View& v) {
    std::string line;
    if (auto* c = dynamic_cast<const Control*>(&v)) add(line, controlState(*c));
    if (v.isFirstResponder()) add(line, "[editing]");
    if (auto* s = dynamic_cast<const ScrollView*>(&v); s && !dynamic_cast<const TextView*>(&v)) {
        Point o = s->contentOffset();
        Size cs = s->contentSize();
        add(line, "offset=" + num(o.x) + "," + num(o.y) + " content=" + num(cs.width) + "x" + num(cs.height));
    }
    if (auto* cell = dynamic_cast<const TableViewCell*>(&v); cell && cell->isSelected()) add(line, "[selected]");
    return line;
}

// Views worth a line: anything but a plain container, and no empty label or image.
bool printable(const View& v, const std::string& shown) {
    if (v.className() == "View") return false;
    if (shown.empty() && (dynamic_cast<const Label*>(&v) || dynamic_cast<const ImageView*>(&v))) return false;
    return true;
}

std::string frameText(const View& v) {
    Rect f = v.frameInWindow();
    return "(" + num(f.x) + "," + num(f.y) + " " + num(f.width) + "x" + num(f.height) + ")";
}

std::string hudLine() {
    const char* kind = "";
    switch (ProgressHUD::kind()) {
    case ProgressHUD::Kind::Hidden: return {};
    case ProgressHUD::Kind::Spinner: kind = "spinner"; break;
    case ProgressHUD::Kind::Progress: kind = "progress"; break;
    case ProgressHUD::Kind::Success: kind = "success"; break;
    case ProgressHUD::Kind::Error: kind = "error"; break;
    case ProgressHUD::Kind::Info: kind = "info"; break;
    }
    std::string line = std::string("ProgressHUD ") + kind;
    if (ProgressHUD::kind() == ProgressHUD::Kind::Progress) line += " " + num(ProgressHUD::progress() * 100) + "%";
    if (!ProgressHUD::status().empty()) line += " " + quoted(ProgressHUD::status());
    return line;
}

}  // namespace

std::string ScreenTree::describe(const View& view) {
    std::string shown = content(view);
    if (!printable(view, shown)) return {};
    std::string line(view.className());
    line += shown;
    line += ' ';
    line += frameText(view);
    line += extras(view);
    return line;
}

std::string ScreenTree::print(const std::shared_ptr<Window>& window) {
    if (!window) return {};
    window->layoutIfNeeded();
    std::string out = "Window " + num(window->bounds().width) + "x" + num(window->bounds().height);
    if (auto vc = window->visibleViewController()) {
        out += " ";
        out += vc->className();
        if (!vc->title().empty()) out += " " + quoted(vc->title());
    }
    out += "\n";

    ScreenScope scope(window);
    bool hudDrawn = false;
    auto printLayer = [&](const std::shared_ptr<View>& layer) {
        std::set<const View*> skip;
        // Depth of the printed line each view's children hang under.
        std::vector<int> levels;
        scope.walk(layer, [&](View& v, int depth, const Rect& visible) {
            levels.resize(std::size_t(depth) + 1);
            int level = depth == 0 ? 1 : levels[std::size_t(depth) - 1];
            levels[std::size_t(depth)] = level;
            bool skipped = skip.count(&v) || (v.superview() && skip.count(v.superview().get()));
            if (skipped) {
                skip.insert(&v);
                return;
            }
            ownParts(v, skip);
            if (v.className() == "ProgressHUD") hudDrawn = true;
            if (visible.isEmpty()) return;
            std::string line = describe(v);
            if (line.empty()) return;
            out += std::string(std::size_t(level) * 2, ' ') + line + "\n";
            levels[std::size_t(depth)] = level + 1;
        });
    };
    for (auto& layer : scope.content()) printLayer(layer);
    for (auto& layer : scope.overlays()) printLayer(layer);
    if (!hudDrawn) {
        std::string hud = hudLine();
        if (!hud.empty()) out += "  " + hud + "\n";
    }
    return out;
}

}  // namespace kit::testing
