/*
 * These functions read the state of the app behind a Driver: how deep its controllers are stacked,
 * what lies over the screens, which words show, and a one-line look of the visible screen's lists.
 * Nothing is remembered between calls, so a change is found by taking a snapshot before an action
 * and comparing it with one taken after. wordsInSight feeds turnedPage, wordsHeld feeds
 * showsOtherWords and look feeds drawnDifferently, while laidOver takes an earlier textsInSight
 * and reads the present one itself. The text look writes and the patterns drawnDifferently
 * searches for must change together.
 */
#include "demo/explore/ScreenState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <set>
#include <tuple>

#include "kit/testing/Driver.h"
#include "kit/testing/Query.h"
#include "kit/ui/AlertBase.h"
#include "kit/ui/BackNavigation.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Control.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/DropDownMenu.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace client::explore {

namespace {

// Counts the steps from a tab's first screen. A tab controller adds nothing of its own, and a
// navigation stack adds its size less one. A tab with a stack of 3 whose top presents a plain
// screen gives 2 + 1 = 3.
int depthFrom(const kit::ViewController& c) {
    int d = 0;
    if (auto* tabs = dynamic_cast<const kit::TabBarController*>(&c)) {
        if (auto selected = tabs->selectedViewController()) d += depthFrom(*selected);
    } else if (auto* nav = dynamic_cast<const kit::NavigationController*>(&c)) {
        const auto& stack = nav->viewControllers();
        if (!stack.empty()) d += int(stack.size()) - 1 + depthFrom(*stack.back());
    }
    // Each screen presented counts once, at the controller that presents it.
    if (auto presented = c.presentedViewController(); presented && presented->presentingViewController().get() == &c) {
        // What is presented is measured in turn: a presented navigation stack of 2 screens adds 1
        // + 1.
        d += 1 + depthFrom(*presented);
    }
    return d;
}

// Lists a controller before its children and what it presents after them. A controller that is not
// shown is left out, but the walk still goes on below it.
void collectShown(const kit::ViewController& c, std::vector<std::string>& out) {
    if (c.isViewLoaded() && c.viewIfLoaded()->window() && !c.viewIfLoaded()->hidden) out.emplace_back(c.className());
    for (const auto& child : c.childViewControllers()) collectShown(*child, out);
    if (auto presented = c.presentedViewController()) collectShown(*presented, out);
}

// What goes by itself (a toast, the HUD) and the keyboard, which `back` leaves be.
bool passing(const kit::View& v) {
    // Goes by a part of the class name, so a class such as ProgressHUD is caught without being
    // named here.
    const std::string_view name = v.className();
    for (std::string_view by : {"Toast", "HUD", "Keyboard"}) {
        if (name.find(by) != std::string_view::npos) return true;
    }
    return false;
}

// A label inside a toast has a class name of its own, so the ancestors must be asked too.
bool passingOrInside(const kit::View& v) {
    for (const kit::View* p = &v; p; p = p->superview().get()) {
        if (passing(*p)) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> ScreenState::shownControllers(const kit::testing::Driver& driver) {
    std::vector<std::string> out;
    const auto& root = driver.window()->rootViewController();
    if (root) collectShown(*root, out);
    // A pop-up's controller lays its view on the window, outside the screens' stacks.
    for (const auto& v : driver.window()->subviews()) {
        auto* c = v->controller();
        // The root is skipped because it was collected above and would be listed twice.
        if (c && c != root.get() && !v->hidden && v->alpha > 0) collectShown(*c, out);
    }
    return out;
}

int ScreenState::depth(const kit::testing::Driver& driver) {
    const auto& root = driver.window()->rootViewController();
    return root ? depthFrom(*root) : 0;
}

bool ScreenState::atTabRoot(const kit::testing::Driver& driver) {
    auto top = driver.visibleController();
    // An alert in front rules out a tab root whatever the stacks hold.
    if (!top || driver.alert()) return false;
    auto nav = top->navigationController();
    // Depth 0 also rules out anything pushed or presented on the selected tab.
    return nav && nav->tabBarController() && depth(driver) == 0;
}

std::vector<std::shared_ptr<kit::View>> ScreenState::covers(const kit::testing::Driver& driver) {
    // What lies on the window or on the screen's view, save what passes.
    auto covering = [](const kit::View& v) { return !v.hidden && v.alpha > 0 && !passing(v); };
    // A pop-up over the screens lies on the window; one inside a screen is
    // told by what it is laid over (laidOver).
    std::vector<std::shared_ptr<kit::View>> out;
    // The window's subview order is kept, because coversScreens takes the last entry as the
    // top-most.
    for (const auto& v : driver.window()->subviews()) {
        if (covering(*v)) out.push_back(v);
    }
    return out;
}

// Whether `top` is drawn after `below` (over it, where they meet).
bool drawnOver(const kit::View& top, const kit::View& below) {
    // Climbs from `top` to the first ancestor whose parent also holds `below`; at that level two
    // sibling branches can be compared. Call it with views neither of which holds the other, as
    // laidOver makes sure.
    for (const kit::View* a = &top; a; a = a->superview().get()) {
        const kit::View* parent = a->superview().get();
        if (!parent || !below.isDescendantOf(parent)) continue;
        // Finds the branch of `below` right under the shared parent.
        const kit::View* b = &below;
        while (b->superview().get() != parent) b = b->superview().get();
        for (const auto& sub : parent->subviews()) {
            // Subviews are drawn in order, so the branch met first lies beneath. With subviews
            // list, panel and `top` in the panel, the list comes first and the answer is true.
            if (sub.get() == a) return false;
            if (sub.get() == b) return true;
        }
        return false;
    }
    return false;
}

// A pop-up offers something to tap: a menu, a list, buttons.
bool offersTaps(const kit::View& v) {
    // A control counts even when disabled. Elsewhere any enabled recognizer will do, not only one
    // for taps, and hidden subviews are passed over.
    if (dynamic_cast<const kit::Control*>(&v)) return true;
    for (const auto& g : v.gestureRecognizers()) {
        if (g->enabled) return true;
    }
    for (const auto& sub : v.subviews()) {
        if (!sub->hidden && offersTaps(*sub)) return true;
    }
    return false;
}

namespace {

// A set folds a word shown in several places into one, so turnedPage counts distinct texts.
std::set<std::string> wordsOf(const kit::testing::Driver& driver, bool outOfSightToo) {
    std::set<std::string> out;
    for (const auto& v : driver.findIf([](kit::View& v) { return !kit::testing::shownText(v).empty(); }, outOfSightToo)) {
        out.insert(kit::testing::shownText(*v));
    }
    return out;
}

}  // namespace

std::set<std::string> ScreenState::wordsInSight(const kit::testing::Driver& driver) { return wordsOf(driver, false); }

// Repeated texts are kept, and views out of sight are asked for too.
std::vector<std::string> ScreenState::wordsHeld(const kit::testing::Driver& driver) {
    struct Placed {
        double y, x;
        std::string text;
    };
    std::vector<Placed> placed;
    for (const auto& v : driver.findIf([](kit::View& v) { return !kit::testing::shownText(v).empty(); }, true)) {
        const kit::Rect f = v->frameInWindow();
        placed.push_back({f.y, f.x, kit::testing::shownText(*v)});
    }
    // Orders top to bottom, then left to right. The text breaks ties, so two texts at one spot
    // come out in the same order every time.
    std::sort(placed.begin(), placed.end(),
              [](const Placed& a, const Placed& b) { return std::tie(a.y, a.x, a.text) < std::tie(b.y, b.x, b.text); });
    std::vector<std::string> out;
    out.reserve(placed.size());
    for (auto& p : placed) out.push_back(std::move(p.text));
    return out;
}

bool ScreenState::turnedPage(const std::set<std::string>& before, const std::set<std::string>& after) {
    // Enough new texts to be a page, and most of what shows.
    constexpr std::size_t kPage = 3;
    std::size_t fresh = 0;
    for (const auto& w : after) fresh += !before.count(w);
    // Half is enough: of 8 words now shown, 4 new ones make a page and 3 do not. Two new words out
    // of two fail on kPage.
    return fresh >= kPage && fresh * 2 >= after.size();
}

bool ScreenState::showsOtherWords(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    const std::set<std::string> was(before.begin(), before.end());
    const std::set<std::string> is(after.begin(), after.end());
    // One word gone settles it; the order matters only when all the old words are still there.
    if (std::any_of(was.begin(), was.end(), [&](const std::string& w) { return !is.count(w); })) return true;
    // What it still holds, in the order each reads it: new words alone are no other order.
    std::vector<std::string> still;
    for (const auto& w : after) {
        if (was.count(w)) still.push_back(w);
    }
    // From A, B to A, X, B leaves A, B, which is no change; to B, A is one. Repeats count as well:
    // A, A turning into a single A differs.
    return still != before;
}

// Weak pointers let the caller hold the list across a tap without keeping removed views alive.
std::vector<std::weak_ptr<kit::View>> ScreenState::textsInSight(const kit::testing::Driver& driver) {
    std::vector<std::weak_ptr<kit::View>> out;
    for (const auto& v : driver.findIf([](kit::View& v) { return !kit::testing::shownText(v).empty(); })) out.push_back(v);
    return out;
}

// Finds a pop-up inside a screen by a new text drawn over an old one. `before` must come from
// textsInSight ahead of the tap. The result is a plain pointer into the view tree, good only while
// that view lives, or null when nothing was laid over.
const kit::View* ScreenState::laidOver(const kit::testing::Driver& driver,
                                       const std::vector<std::weak_ptr<kit::View>>& before) {
    std::vector<std::shared_ptr<kit::View>> stillShown;
    for (const auto& w : before) {
        // Old texts that are gone or no longer seen are dropped: new text in their place has
        // replaced them and does not lie over them.
        if (auto v = w.lock(); v && driver.canSee(*v)) stillShown.push_back(v);
    }
    for (const auto& now : textsInSight(driver)) {
        auto view = now.lock();
        if (!view || passingOrInside(*view)) continue;
        bool isNew = true;
        // Compares the views and not their words, so an old label given a new text is not new. A
        // view that has died locks to null and matches nothing.
        for (const auto& w : before) isNew = isNew && w.lock() != view;
        if (!isNew) continue;
        // The new text's box: the nearest ancestor that offers taps (a menu).
        const kit::View* box = view.get();
        while (box && !offersTaps(*box)) box = box->superview().get();
        // Text with nothing to tap around it is no pop-up.
        if (!box) continue;
        // Overlap is measured from the new text's own frame, as the box may be far larger than
        // what it shows.
        const kit::Rect f = view->frameInWindow();
        for (const auto& old : stillShown) {
            // Where one holds the other they are parts of one layout, such as a new label in a row
            // that already had text. This also meets what drawnOver requires of its two views.
            if (old->isDescendantOf(box) || box->isDescendantOf(old.get())) continue;
            if (!f.intersection(old->frameInWindow()).isEmpty() && drawnOver(*box, *old)) return box;
        }
    }
    return nullptr;
}

bool ScreenState::coversScreens(const kit::testing::Driver& driver) {
    const auto all = covers(driver);
    if (all.empty()) return false;
    const kit::Rect screen = driver.window()->bounds();
    const kit::Rect area = all.back()->frameInWindow().intersection(screen);
    // Uses the share BackNavigation defines, so both go by one limit. Only the top-most cover
    // counts, clipped to the window; smaller covers are not added up.
    return area.width * area.height >= kit::BackNavigation::kCoverShare * screen.width * screen.height;
}

// True for a view anywhere inside such a control, as well as for the control itself.
bool ScreenState::menu(const kit::View& v) {
    for (const kit::View* p = &v; p; p = p->superview().get()) {
        if (dynamic_cast<const kit::DropDownMenu*>(p) || dynamic_cast<const kit::PickerView*>(p) ||
            dynamic_cast<const kit::DatePicker*>(p)) {
            return true;
        }
    }
    return false;
}

int ScreenState::layers(const kit::testing::Driver& driver) {
    // An alert adds one layer to the covers on the window.
    return int(covers(driver).size()) + (driver.alert() ? 1 : 0);
}

std::string ScreenState::className(const kit::testing::Driver& driver) {
    auto top = driver.visibleController();
    return top ? std::string(top->className()) : std::string("(none)");
}

bool ScreenState::drawnDifferently(const std::string& was, const std::string& now) {
    // Equal looks are not drawn differently. Beyond this, true means that the looks differ while
    // their lists, counts and widths agree: "list 390x800 rows 5" against "list 390x912 rows 5" is
    // true, against "rows 6" it is false.
    if (was == now) return false;
    // The counts alone: every "rows N" and "items N", in order.
    static const std::regex counts(R"((rows|items) \d+)");
    auto countsOf = [](const std::string& look) {
        std::string out;
        for (std::sregex_iterator it(look.begin(), look.end(), counts), end; it != end; ++it) out += it->str() + ";";
        return out;
    };
    // look writes one "|" for each list, so this also counts plain scroll views, which have no
    // rows or items.
    const auto listsOf = [](const std::string& look) { return std::count(look.begin(), look.end(), '|'); };
    // A paged strip is as wide as its pages: another width is another count.
    static const std::regex widths(R"(list (\d+)x)");
    auto widthsOf = [](const std::string& look) {
        std::string out;
        for (std::sregex_iterator it(look.begin(), look.end(), widths), end; it != end; ++it) out += (*it)[1].str() + ";";
        return out;
    };
    return listsOf(was) == listsOf(now) && countsOf(was) == countsOf(now) && widthsOf(was) == widthsOf(now);
}

// Without a loaded screen the look is the class name alone, or "(none)".
std::string ScreenState::look(const kit::testing::Driver& driver) {
    std::string out = className(driver);
    auto top = driver.visibleController();
    if (!top || !top->isViewLoaded()) return out;
    const kit::View* screen = top->view().get();
    for (const auto& view : driver.findIf([screen](kit::View& v) {
             // A text view is a scroll view too; it is left out so that the size of its text does
             // not enter the look.
             return dynamic_cast<kit::ScrollView*>(&v) && !dynamic_cast<kit::TextView*>(&v) && v.isDescendantOf(screen);
         })) {
        const auto& scroll = static_cast<const kit::ScrollView&>(*view);
        // Content shorter than the list's frame shows the same: blank to the frame's end.
        const double height = std::max(scroll.contentSize().height, scroll.frame().height);
        char part[96];
        std::snprintf(part, sizeof part, " | list %.0fx%.0f", std::round(scroll.contentSize().width),
                      std::round(height));
        out += part;
        int rows = 0;
        // A table writes "rows" and a collection "items", even when the sum is 0; another scroll
        // view writes only its size.
        if (auto* table = dynamic_cast<const kit::TableView*>(&scroll)) {
            for (int s = 0; s < table->numberOfSections(); ++s) rows += table->numberOfRows(s);
            out += " rows " + std::to_string(rows);
        } else if (auto* collection = dynamic_cast<const kit::CollectionView*>(&scroll)) {
            for (int s = 0; s < collection->numberOfSections(); ++s) rows += collection->numberOfItems(s);
            out += " items " + std::to_string(rows);
        }
    }
    return out;
}

}  // namespace client::explore
