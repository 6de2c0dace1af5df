#include "kit/render/ScreenCheck.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "kit/foundation/Text.h"
#include "kit/render/ContentPainter.h"
#include "kit/render/Render.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/KeyboardKeysView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/PangoText.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextMetrics.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace kit::render {

namespace {

// A view as drawn: where it lands in the window, the part its clipping
// ancestors let show, and its place in the drawing order.
struct Drawn {
    const View* view = nullptr;
    Rect frame;
    Rect visible;
    int order = 0;
    double alpha = 1;
    bool moved = false;  // under a transform: left out of the pixel checks
};

std::string pointText(double v) { return text::format("%g", std::round(v * 10) / 10); }

std::string rectText(const Rect& r) {
    return "(" + pointText(r.x) + "," + pointText(r.y) + " " + pointText(r.width) + "x" + pointText(r.height) + ")";
}

template <class T>
const T* viewAs(const View* v) {
    return dynamic_cast<const T*>(v);
}

bool isAncestor(const View* a, const View* of) {
    for (auto p = of->superview(); p; p = p->superview())
        if (p.get() == a) return true;
    return false;
}

// The views in the order the painter draws them (zPosition, then subview order).
void collect(const View& v, const Rect& clip, double alpha, bool moved, std::vector<Drawn>& out) {
    const auto p = v.presentation();
    if (v.hidden || p.alpha < 0.01) return;
    Drawn d;
    d.view = &v;
    d.frame = v.frameInWindow();
    d.visible = d.frame.intersection(clip);
    d.alpha = alpha * p.alpha;
    d.moved = moved || !v.transform().isIdentity();
    d.order = int(out.size());
    out.push_back(d);
    // The window's own edge is the screen's: findings past it are the checks' to make.
    const Rect inner = v.clipsToBounds() && v.superview() ? d.visible : clip;
    std::vector<const View*> children;
    for (const auto& s : v.subviews()) {
        if (!ContentPainter::hidesSubview(v, *s)) children.push_back(s.get());
    }
    std::stable_sort(children.begin(), children.end(),
                     [](const View* x, const View* y) { return x->layer().zPosition < y->layer().zPosition; });
    for (const View* c : children) collect(*c, inner, d.alpha, d.moved, out);
}

bool showsSomething(const View* v) {
    if (auto l = viewAs<Label>(v)) return !l->text().empty();
    if (auto i = viewAs<ImageView>(v)) return i->currentImage() != nullptr;
    if (auto b = viewAs<Button>(v)) return !b->visibleText().empty() || b->currentImage() || b->currentBackgroundImage();
    if (viewAs<TextField>(v)) return true;
    return false;
}

// The ink of a text: its lines as laid out, placed by alignment and centred
// vertically in its text box, in window coordinates.
std::optional<Rect> textInk(const View* v) {
    Rect local;
    if (auto l = viewAs<Label>(v)) {
        // A plain text in no colour leaves no ink (a name kept only for finding the view).
        if (l->text().empty() || (!l->hasAttributedText() && l->textColor.a < 0.01)) return std::nullopt;
        const Rect box = l->textRectForBounds(l->bounds(), l->numberOfLines);
        const auto layout = l->textLayout();
        if (layout.lines.empty()) return std::nullopt;
        const double w = std::min(layout.size.width, box.width);
        double h = layout.size.height;
        if (l->numberOfLines != 1) h = std::min(h, std::max(box.height, layout.lines.front().height));
        double x = box.x;
        if (l->textAlignment == TextAlignment::Center) x = box.midX() - w / 2;
        if (l->textAlignment == TextAlignment::Right) x = box.maxX() - w;
        local = {x, box.midY() - h / 2, w, h};
    } else if (auto f = viewAs<TextField>(v)) {
        const std::string shown = f->text().empty() ? f->placeholder : f->visibleText();
        if (shown.empty()) return std::nullopt;
        const Rect b = f->bounds();
        const double w = std::min(TextMetrics::width(shown, f->font), b.width);
        const double h = std::min(TextMetrics::lineHeight(f->font.size), b.height);
        double x = b.x;
        if (f->textAlignment == TextAlignment::Center) x = b.midX() - w / 2;
        if (f->textAlignment == TextAlignment::Right) x = b.maxX() - w;
        local = {x, b.midY() - h / 2, w, h};
    } else {
        return std::nullopt;
    }
    // Anti-aliasing and line spacing are not ink: a point in from each side.
    return v->convertRect(local, nullptr).insetBy(1, 1);
}

// The characters of a text that no font has, as "U+0E2A" each (at most a
// few), empty when every one has a glyph: pango marks those it draws as a
// box.  Whether a character has a font does not hang on the size or the
// weight asked, so each text is shaped once, in one font.
std::string missingGlyphs(const std::string& text) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return (unsigned char)c < 0x80; })) return {};
    static std::mutex mu;
    static std::map<std::string, std::string> known;
    std::lock_guard<std::mutex> lock(mu);
    if (auto it = known.find(text); it != known.end()) return it->second;
    std::string found;
    int count = 0;
    auto layout = pangotext::make(text, nullptr, Font::system(17), {});
    PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
        if (!run) continue;
        for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
            const PangoGlyph glyph = run->glyphs->glyphs[i].glyph;
            if (glyph == PANGO_GLYPH_INVALID_INPUT || !(glyph & PANGO_GLYPH_UNKNOWN_FLAG)) continue;
            if (++count <= 4) found += text::format("%sU+%04X", found.empty() ? "" : " ", glyph & ~PANGO_GLYPH_UNKNOWN_FLAG);
        }
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    if (count > 4) found += text::format(" and %d more", count - 4);
    // Screens show a bounded variety of texts; a long walk starts over now and then.
    if (known.size() > 20000) known.clear();
    return known[text] = found;
}

// The text a view shows in its own font, if it shows one.
const std::string* shownText(const View* v) {
    if (auto l = viewAs<Label>(v)) return &l->text();
    if (auto f = viewAs<TextField>(v)) return f->text().empty() ? &f->placeholder : &f->text();
    if (auto t = viewAs<TextView>(v)) return &t->text();
    return nullptr;
}

bool isBar(const View* v) {
    for (const View* p = v; p; p = p->superview().get()) {
        if (viewAs<NavigationBar>(p) || viewAs<TabBar>(p) || viewAs<Toolbar>(p)) return true;
    }
    return false;
}

bool inKeyboard(const View* v) {
    for (const View* p = v; p; p = p->superview().get()) {
        if (viewAs<KeyboardKeysView>(p) || p->className() == "InputArea") return true;
    }
    return false;
}

struct Checker {
    std::shared_ptr<Window> window;
    std::string screen;
    std::vector<Drawn> drawn;
    ImagePtr picture;
    std::vector<ScreenCheck::Finding> findings;

    void report(const char* kind, const Drawn& d, std::string detail = {}) {
        findings.push_back({kind, screen, ScreenCheck::describe(*d.view), d.frame, std::move(detail)});
    }

    // The child of the nearest shared ancestor on the way to `upper`.
    const View* branchOf(const View* upper, const View* lower) const {
        const View* branch = upper;
        for (auto p = upper->superview(); p; p = p->superview()) {
            if (p.get() == lower || isAncestor(p.get(), lower)) return branch;
            branch = p.get();
        }
        return branch;
    }

    // A pop-up's own layer (covering the whole window) may lie over the screen below it.
    bool separateLayer(const View* upper, const View* lower) const {
        const View* branch = branchOf(upper, lower);
        return branch->frameInWindow().insetBy(-1, -1).contains(window->bounds());
    }

    const View* sharedAncestor(const View* a, const View* b) const {
        for (auto p = a->superview(); p; p = p->superview())
            if (isAncestor(p.get(), b)) return p.get();
        return nullptr;
    }

    // How much of `area` (window points) the view's own drawing covers with opaque pixels.
    double opaqueShare(const Drawn& d, const Rect& area) {
        const View* v = d.view;
        if (d.alpha < 0.98) return 0;
        const Rect over = area.intersection(d.visible);
        if (over.isEmpty()) return 0;
        if (v->backgroundColor.a >= 0.98 && !viewAs<Label>(v)) return over.width * over.height / (area.width * area.height);
        auto image = viewAs<ImageView>(v);
        if (!image || !image->currentImage() || image->currentImage()->isPlaceholder() || d.moved) return 0;
        auto alone = renderView(*v, 1);
        if (!alone || alone->pixelWidth() == 0) return 0;
        const Rect& local = over;
        const Point origin = d.frame.origin();
        int opaque = 0, total = 0;
        for (int y = int(local.y - origin.y); y < int(std::ceil(local.maxY() - origin.y)); ++y) {
            for (int x = int(local.x - origin.x); x < int(std::ceil(local.maxX() - origin.x)); ++x) {
                ++total;
                if (alone->pixel(x, y).a > 0.6) ++opaque;
            }
        }
        return total ? double(opaque) / total * (over.width * over.height) / (area.width * area.height) : 0;
    }

    // A panel: a view with content of its own (a list, a page, a drop-down) on an opaque
    // ground.  A text wholly under one is not on the screen: the panel lies over it.
    static bool isPanel(const View* v) {
        if (viewAs<Label>(v) || viewAs<ImageView>(v) || viewAs<Button>(v) || viewAs<TextField>(v)) return false;
        if (v->backgroundColor.a < 0.98) return false;
        return std::any_of(v->subviews().begin(), v->subviews().end(), [](const auto& s) { return !s->hidden; });
    }

    bool hidesWhole(const Drawn& cover, const Rect& ink) { return opaqueShare(cover, ink) >= 0.95; }

    // Whether views drawn after `text` (and before `before`) hide all of it: one picture or
    // box alone, or opaque boxes together (a bar and the strip under it).
    bool hiddenBelow(const Drawn& text, const Rect& ink, std::size_t before, bool panelsOnly) {
        std::vector<Point> open;
        constexpr int across = 12, down = 4;
        for (int j = 0; j < down; ++j) {
            for (int i = 0; i < across; ++i)
                open.push_back({ink.x + ink.width * (i + 0.5) / across, ink.y + ink.height * (j + 0.5) / down});
        }
        for (std::size_t k = std::size_t(text.order) + 1; k < before; ++k) {
            const Drawn& cover = drawn[k];
            if (cover.visible.isEmpty() || !cover.visible.intersects(ink) || isAncestor(text.view, cover.view)) continue;
            if (panelsOnly && !isPanel(cover.view)) continue;
            if (hidesWhole(cover, ink)) return true;
            if (cover.alpha < 0.98 || cover.view->backgroundColor.a < 0.98 || viewAs<Label>(cover.view)) continue;
            std::erase_if(open, [&](const Point& p) { return cover.visible.contains(p); });
            if (open.empty()) return true;
        }
        return false;
    }

    // A strip across the list that holds the text (a bar over one of its ends) which the
    // list can scroll the text out from under: rows pass under such bars.
    bool scrollsFromUnder(const View* text, const Rect& ink, const Drawn& cover) const {
        const ScrollView* list = nullptr;
        for (auto p = text->superview(); p && !list; p = p->superview()) list = viewAs<ScrollView>(p.get());
        if (!list || isAncestor(list, cover.view) || !list->scrollEnabled) return false;
        const Rect seen = list->frameInWindow();
        const Rect bar = cover.visible.intersection(seen);
        if (bar.isEmpty()) return false;
        const EdgeInsets in = list->contentInset();
        const Point at = list->contentOffset();
        const Size content = list->contentSize(), box = list->bounds().size();
        if (bar.width >= seen.width - 1 && bar.height <= seen.height / 2) {
            const double least = -in.top, most = std::max(least, content.height + in.bottom - box.height);
            if (bar.midY() > seen.midY()) return most - at.y >= ink.maxY() - bar.y;
            return at.y - least >= bar.maxY() - ink.y;
        }
        if (bar.height >= seen.height - 1 && bar.width <= seen.width / 2) {
            const double least = -in.left, most = std::max(least, content.width + in.right - box.width);
            if (bar.midX() > seen.midX()) return most - at.x >= ink.maxX() - bar.x;
            return at.x - least >= bar.maxX() - ink.x;
        }
        return false;
    }

    void checkTexts() {
        struct Text {
            const Drawn* d;
            Rect ink;
        };
        std::vector<Text> texts;
        for (const auto& d : drawn) {
            if (d.visible.isEmpty() || inKeyboard(d.view)) continue;
            auto ink = textInk(d.view);
            if (!ink) continue;
            const Rect seen = ink->intersection(d.visible).intersection(window->bounds());
            if (seen.width < 2 || seen.height < 2) continue;
            texts.push_back({&d, seen});
            if (auto l = viewAs<Label>(d.view); l && l->isTruncated()) report("cut", d, "\"" + l->text() + "\"");
        }
        for (std::size_t i = 0; i < texts.size(); ++i) {
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                const Drawn& lower = *texts[i].d;
                const Drawn& upper = *texts[j].d;
                const Rect both = texts[i].ink.intersection(texts[j].ink);
                if (both.width < 3 || both.height < 3) continue;
                if (isAncestor(lower.view, upper.view) || separateLayer(upper.view, lower.view)) continue;
                // Two texts are over each other only where both show.
                if (hiddenBelow(lower, texts[i].ink, std::size_t(upper.order), false)) continue;
                report("overlap", upper, "over " + ScreenCheck::describe(*lower.view) + " " + rectText(lower.frame));
            }
        }
        for (const auto& t : texts) {
            const Drawn& text = *t.d;
            if (hiddenBelow(text, t.ink, drawn.size(), true)) continue;
            for (std::size_t k = std::size_t(text.order) + 1; k < drawn.size(); ++k) {
                const Drawn& cover = drawn[k];
                if (isAncestor(text.view, cover.view) || cover.visible.isEmpty()) continue;
                if (!cover.visible.intersects(t.ink) || viewAs<Label>(cover.view) || viewAs<TextField>(cover.view)) continue;
                if (isBar(cover.view) || inKeyboard(cover.view) || separateLayer(cover.view, text.view)) continue;
                // A list's pinned parts (section headers) lie over the rows scrolling under them.
                if (viewAs<ScrollView>(sharedAncestor(cover.view, text.view))) continue;
                if (opaqueShare(cover, t.ink) < 0.25 || scrollsFromUnder(text.view, t.ink, cover)) continue;
                report("covered", text, "under " + ScreenCheck::describe(*cover.view) + " " + rectText(cover.frame));
                break;
            }
        }
    }

    // A character no font has is drawn as a box: no one can read it.
    void checkGlyphs() {
        for (const auto& d : drawn) {
            const std::string* shown = shownText(d.view);
            if (!shown || shown->empty() || d.visible.isEmpty() || !d.visible.intersects(window->bounds())) continue;
            if (std::string missing = missingGlyphs(*shown); !missing.empty()) report("unreadable", d, "no font for " + missing);
        }
    }

    static double luminance(const Color& c) {
        auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
    }

    // Whether an opaque view or picture drawn later hides most of the picture.
    bool hidden(const Drawn& d) {
        for (std::size_t k = std::size_t(d.order) + 1; k < drawn.size(); ++k) {
            const Drawn& cover = drawn[k];
            if (isAncestor(d.view, cover.view) || cover.visible.isEmpty() || !cover.visible.intersects(d.visible))
                continue;
            const Rect over = cover.visible.intersection(d.visible);
            const bool bar = viewAs<NavigationBar>(cover.view) || viewAs<TabBar>(cover.view);
            if (bar && over.width * over.height > 0.5 * d.visible.width * d.visible.height) return true;
            if (opaqueShare(cover, d.visible) > 0.5) return true;
        }
        return false;
    }

    void checkPictures() {
        for (const auto& d : drawn) {
            auto iv = viewAs<ImageView>(d.view);
            if (!iv || d.moved || d.alpha < 0.3) continue;
            auto image = iv->currentImage();
            if (!image || image->isPlaceholder()) continue;
            const Rect seen = d.visible.intersection(window->bounds());
            if (seen.width < 4 || seen.height < 4 || inKeyboard(d.view) || hidden(d)) continue;
            auto alone = renderView(*d.view, 1);
            if (!alone || alone->pixelWidth() == 0) continue;
            std::vector<double> around, inside;
            const Point o = d.frame.origin();
            auto screenLum = [&](int x, int y) { return luminance(picture->pixel(x, y)); };
            for (int y = int(std::floor(seen.y)); y < int(std::ceil(seen.maxY())); ++y) {
                for (int x = int(std::floor(seen.x)); x < int(std::ceil(seen.maxX())); ++x) {
                    const double a = alone->pixel(int(x - o.x), int(y - o.y)).a;
                    if (a >= 0.5) inside.push_back(screenLum(x, y));
                    else if (a < 0.05) around.push_back(screenLum(x, y));
                }
            }
            // A ring just outside the picture, inside its clip and the screen.
            const Rect clip = d.visible.insetBy(-3, -3).intersection(window->bounds());
            for (int y = int(std::floor(clip.y)); y < int(std::ceil(clip.maxY())); ++y) {
                for (int x = int(std::floor(clip.x)); x < int(std::ceil(clip.maxX())); ++x) {
                    if (!seen.insetBy(-0.5, -0.5).contains(Point{x + 0.5, y + 0.5})) around.push_back(screenLum(x, y));
                }
            }
            if (inside.size() < 6 || around.size() < 4) continue;
            std::nth_element(around.begin(), around.begin() + long(around.size() / 2), around.end());
            const double bg = around[around.size() / 2];
            std::vector<double> ratios;
            ratios.reserve(inside.size());
            for (double l : inside) ratios.push_back((std::max(l, bg) + 0.05) / (std::min(l, bg) + 0.05));
            const std::size_t at = std::min(ratios.size() - 1, ratios.size() * 9 / 10);
            std::nth_element(ratios.begin(), ratios.begin() + long(at), ratios.end());
            if (ratios[at] < 3) report("contrast", d, text::format("%.1f:1", ratios[at]));
        }
    }

    void checkPlaces() {
        const Rect screenRect = window->bounds().insetBy(-1, -1);
        for (const auto& d : drawn) {
            if (!showsSomething(d.view) || inKeyboard(d.view)) continue;
            // A button's title and picture are checked as the button.
            if (auto parent = d.view->superview(); parent && viewAs<Button>(parent.get())) continue;
            if (d.frame.width <= 0 || d.frame.height <= 0) {
                // Where it would show with a size: on the screen and inside every clipping ancestor.
                const Point at = d.frame.origin();
                bool shown = window->bounds().contains(at);
                for (auto p = d.view->superview(); p && shown; p = p->superview()) {
                    if (p->clipsToBounds()) shown = p->frameInWindow().insetBy(-0.5, -0.5).contains(at);
                }
                if (shown) report("empty", d);
                continue;
            }
            // Drawn (no clipping ancestor took it away) and cut by the screen's edge; a text
            // is where its letters are, and a view wholly off the screen is parked, not shown.
            Rect shown = d.visible;
            if (auto ink = textInk(d.view)) shown = ink->intersection(d.visible);
            if (shown.isEmpty() || !shown.intersects(window->bounds())) continue;
            if (!screenRect.contains(shown)) report("offscreen", d);
        }
    }

    // The outermost views drawn on the screen that the screen's account of
    // itself leaves out.
    void checkUnlisted(const std::function<bool(const View&)>& listed) {
        std::set<const View*> left;
        for (const auto& d : drawn) {
            if (listed(*d.view)) continue;
            left.insert(d.view);
            if (d.visible.isEmpty() || !d.visible.intersects(window->bounds())) continue;
            if (!left.count(d.view->superview().get())) report("unlisted", d);
        }
    }
};

}  // namespace

std::string ScreenCheck::Finding::line() const {
    std::string out = kind + " " + screen + " " + view + " " + rectText(frame);
    if (!detail.empty()) out += " " + detail;
    return out;
}

double ScreenCheck::contrast(const Color& a, const Color& b) {
    const double la = Checker::luminance(a), lb = Checker::luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string ScreenCheck::describe(const View& view) {
    std::string out(view.className());
    if (auto l = dynamic_cast<const Label*>(&view)) {
        out += " \"" + l->text() + "\"";
    } else if (auto b = dynamic_cast<const Button*>(&view)) {
        if (!b->visibleText().empty()) out += " \"" + b->visibleText() + "\"";
        if (auto img = b->currentImage()) out += " image=" + img->name();
    } else if (auto i = dynamic_cast<const ImageView*>(&view)) {
        if (auto img = i->currentImage()) out += " image=" + (img->name().empty() ? img->description() : img->name());
    } else if (auto f = dynamic_cast<const TextField*>(&view)) {
        out += " \"" + (f->text().empty() ? f->placeholder : f->visibleText()) + "\"";
    }
    return out;
}

std::vector<ScreenCheck::Finding> ScreenCheck::run(const std::shared_ptr<Window>& window,
                                                  const std::function<bool(const View&)>& listed) {
    if (!window) return {};
    window->layoutIfNeeded();
    Checker c;
    c.window = window;
    if (auto vc = window->visibleViewController()) c.screen = std::string(vc->className());
    c.picture = renderWindow(*window, 1);
    if (!c.picture || c.picture->pixelWidth() == 0) return {};
    const double far = 1e6;
    collect(*window, {-far, -far, 2 * far, 2 * far}, 1, false, c.drawn);
    c.checkTexts();
    c.checkGlyphs();
    c.checkPictures();
    c.checkPlaces();
    if (listed) c.checkUnlisted(listed);
    return std::move(c.findings);
}

}  // namespace kit::render
