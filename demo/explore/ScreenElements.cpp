#include "demo/explore/ScreenElements.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <regex>
#include <set>

#include "demo/explore/ExploreLog.h"
#include "kit/testing/Driver.h"
#include "kit/testing/ScreenTree.h"
#include "kit/testing/WebPageQuery.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/Control.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextEntry.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"

namespace client::explore {

namespace {

using kit::View;

// Rows of a list sampled: the first, one in the middle and the last in sight.
constexpr std::size_t kRowSamples = 3;
// Rows made otherwise than those sampled, at most.
constexpr std::size_t kOddRows = 3;
// A list of a few cells named by a word or two is a menu: each cell leads
// somewhere of its own.
constexpr std::size_t kMenuCells = 16;
constexpr std::size_t kMenuWordBytes = 18;

// How a row is made: its class and the classes of what it shows, in order.
std::string makeOf(const View& row) {
    std::string out(row.className());
    std::function<void(const View&)> add = [&](const View& v) {
        for (const auto& sub : v.subviews()) {
            if (sub->hidden) continue;
            out += ' ';
            out += sub->className();
            add(*sub);
        }
    };
    add(row);
    return out;
}

// The first text inside a view, in subview order.
std::string firstText(const View& v) {
    const std::string own = kit::testing::shownText(v);
    if (!own.empty()) return own;
    for (const auto& sub : v.subviews()) {
        if (sub->hidden) continue;
        const std::string t = firstText(*sub);
        if (!t.empty()) return t;
    }
    return {};
}

// Shows words and nothing else: no picture, no control.
bool wordsOnly(const View& v) {
    for (const auto& sub : v.subviews()) {
        if (sub->hidden) continue;
        const auto* picture = dynamic_cast<const kit::ImageView*>(sub.get());
        if ((picture && picture->currentImage()) || dynamic_cast<const kit::Control*>(sub.get()) || !wordsOnly(*sub)) {
            return false;
        }
    }
    return true;
}

template <class T>
T* nearest(View* v) {
    for (; v; v = v->superview().get()) {
        if (auto* t = dynamic_cast<T*>(v)) return t;
    }
    return nullptr;
}

// The list a view's row belongs to, and the row's view.
View* rowOf(View& v) {
    if (auto* cell = nearest<kit::TableViewCell>(&v)) return cell;
    return nearest<kit::CollectionViewCell>(&v);
}

bool takesTaps(View& v) {
    if (!v.userInteractionEnabled) return false;
    if (ScreenElements::isRow(v)) return true;
    if (auto* c = dynamic_cast<kit::Control*>(&v)) return c->isEnabled();
    if (kit::TextEntry(&v)) return true;
    for (const auto& g : v.gestureRecognizers()) {
        if (g->enabled && dynamic_cast<kit::TapGestureRecognizer*>(g.get())) return true;
    }
    return false;
}

// Signing out would end an account's walk half way; the visitor's walk is
// the app signed out.
bool signsOut(const View& v) {
    const std::string text = firstText(v);
    return text.find("退出登录") != std::string::npos || text.find("退出账号") != std::string::npos;
}

// The app's own tab bar is where walks start, and a back button is `back`.
bool walkedOtherwise(View& v) {
    if (signsOut(v)) return true;
    if (nearest<kit::TabBar>(&v)) return true;
    if (auto* bar = nearest<kit::NavigationBar>(&v)) {
        for (View* p = &v; p && p != bar; p = p->superview().get()) {
            if (bar->backButton() && p == bar->backButton().get()) return true;
        }
    }
    return false;
}

// Where a tap reaches the row itself rather than a button or a link on it.
kit::Point rowPoint(kit::Window& window, View& row, kit::Point fallback) {
    const kit::Rect f = row.frameInWindow().intersection(window.bounds());
    for (double fy : {0.5, 0.25, 0.75}) {
        for (double fx : {0.5, 0.3, 0.7, 0.1, 0.9}) {
            const kit::Point p{f.x + f.width * fx, f.y + f.height * fy};
            auto hit = window.hitTest(p);
            bool own = hit != nullptr;
            for (View* v = hit.get(); own && v && v != &row; v = v->superview().get()) own = !takesTaps(*v);
            if (own && hit && (hit.get() == &row || hit->isDescendantOf(&row))) return p;
        }
    }
    return fallback;
}

Element at(std::string kind, std::string what, kit::Point p, bool field = false) {
    return Element{std::move(kind), std::move(what), {std::round(p.x), std::round(p.y)}, field};
}

}  // namespace

std::string ScreenElements::makeOf(const View& row) { return ::client::explore::makeOf(row); }

bool ScreenElements::isRow(const View& v) {
    return dynamic_cast<const kit::TableViewCell*>(&v) || dynamic_cast<const kit::CollectionViewCell*>(&v);
}

std::string Element::command() const {
    char line[64];
    std::snprintf(line, sizeof line, "tapat %.0f %.0f", at.x, at.y);
    return line;
}

std::vector<std::string> Element::commented() const {
    return {"# " + what, command()};
}

std::string Element::identity(const std::string& what) {
    static const std::regex frame(R"( ?\(-?[\d.]+,-?[\d.]+ [\d.]+x[\d.]+\))");
    static const std::regex place(R"(^row \d+ of \d+ in sight: )");
    return std::regex_replace(std::regex_replace(what, place, ""), frame, "");
}

std::optional<Element> ScreenElements::find(kit::testing::Driver& driver, const std::string& what) {
    const std::string wanted = Element::identity(what);
    for (auto& e : of(driver)) {
        if (Element::identity(e.what) == wanted) return std::move(e);
    }
    return std::nullopt;
}

std::vector<Element> ScreenElements::of(kit::testing::Driver& driver) {
    driver.settle();
    const auto& window = driver.window();
    const kit::Rect screen = window->bounds();
    std::vector<Element> out;
    std::set<std::string> kinds;
    std::set<const View*> answering;
    std::map<const View*, std::vector<std::pair<const View*, kit::Point>>> rows;  // list -> rows in sight
    std::vector<const View*> lists;

    for (const auto& view : driver.findIf([](View& v) { return takesTaps(v); })) {
        if (walkedOtherwise(*view)) continue;
        if (auto* seg = dynamic_cast<kit::SegmentedControl*>(view.get())) {
            const kit::Rect f = seg->frameInWindow();
            const int n = seg->numberOfSegments();
            for (int i = 0; i < n; ++i) {
                const kit::Point p{f.x + (i + 0.5) * f.width / n, f.y + f.height / 2};
                const std::string title = seg->titleForSegment(i);
                if (seg->isSegmentEnabled(i) && kinds.insert("segment " + title).second) {
                    out.push_back(at("segment " + title, "segment " + title, p));
                }
            }
            continue;
        }
        const auto point = driver.fingerPoint(view);
        if (!point || !screen.contains(*point)) continue;
        const auto hit = window->hitTest(*point);
        if (!hit || hit == window) continue;
        // Two views a finger reaches at one point are one element.
        if (!answering.insert(hit.get()).second) continue;
        const std::string what = kit::testing::ScreenTree::describe(*view);
        View* row = rowOf(*view);
        if (row == view.get()) {
            const View* list = row->superview().get();
            while (list && !dynamic_cast<const kit::ScrollView*>(list)) list = list->superview().get();
            if (!rows.count(list)) lists.push_back(list);
            rows[list].push_back({row, rowPoint(*window, *row, *point)});
            continue;
        }
        const bool field = static_cast<bool>(kit::TextEntry(view.get()));
        // A plain view that answers a tap is known by what it says.
        std::string kind = ExploreLog::withoutDigits(what.substr(0, what.find(" (")) + " " + firstText(*view));
        // A bare button (no words, no picture) is told by what holds it: a card's cover, a bar's back.
        if (kind == std::string(view->className()) + " " && view->superview()) {
            kind += std::string("in ") + std::string(view->superview()->className());
        }
        if (row) {
            char list[32];
            std::snprintf(list, sizeof list, "%p ", static_cast<const void*>(row->superview().get()));
            kind = "in rows of " + std::string(list) + kind;
        }
        if (kinds.insert(kind).second) out.push_back(at(kind, what, *point, field));
    }
    for (const View* list : lists) {
        auto& inSight = rows[list];
        std::sort(inSight.begin(), inSight.end(), [](const auto& a, const auto& b) {
            return a.second.y != b.second.y ? a.second.y < b.second.y : a.second.x < b.second.x;
        });
        bool menu = inSight.size() <= kMenuCells;
        for (const auto& [row, p] : inSight) {
            const std::string word = firstText(*row);
            menu = menu && !word.empty() && word.size() <= kMenuWordBytes;
        }
        std::vector<std::size_t> picks{0};
        if (menu) {
            for (std::size_t i = 1; i < inSight.size(); ++i) picks.push_back(i);
        } else {
            if (inSight.size() > 2) picks.push_back(inSight.size() / 2);
            if (inSight.size() > 1) picks.push_back(inSight.size() - 1);
            // A row made otherwise than its neighbours (an entrance among
            // plates) may lead elsewhere: one of each make.
            std::set<std::string> makes;
            for (std::size_t i : picks) makes.insert(makeOf(*inSight[i].first));
            for (std::size_t i = 0; i < inSight.size() && picks.size() < kRowSamples + kOddRows; ++i) {
                if (makes.insert(makeOf(*inSight[i].first)).second) picks.push_back(i);
            }
        }
        for (std::size_t i = 0; i < picks.size() && (menu || i < kRowSamples + kOddRows); ++i) {
            const auto& [row, p] = inSight[picks[i]];
            char what[96];
            std::snprintf(what, sizeof what, "row %zu of %zu in sight: ", picks[i] + 1, inSight.size());
            out.push_back(at("row", what + kit::testing::ScreenTree::describe(*row), p));
            out.back().inMenu = menu;
            out.back().named = menu && wordsOnly(*row);
        }
    }
    // A web page's links and pictures, one of each address's kind.
    for (const auto& view : driver.findIf([](View& v) { return dynamic_cast<kit::WebView*>(&v) != nullptr; })) {
        for (const auto& node : kit::testing::WebPageQuery::visibleNodes(static_cast<const kit::WebView&>(*view))) {
            if (node.kind != kit::WebNode::Kind::Link && node.kind != kit::WebNode::Kind::Picture) continue;
            const kit::Point p = node.frame.center();
            if (!screen.contains(p)) continue;
            const std::string kind = (node.kind == kit::WebNode::Kind::Link ? "link " : "page picture ") +
                                     ExploreLog::withoutDigits(node.url.substr(0, node.url.find('?')));
            if (kinds.insert(kind).second) out.push_back(at(kind, kit::testing::WebPageQuery::describe(node), p));
        }
    }
    return out;
}

}  // namespace client::explore
