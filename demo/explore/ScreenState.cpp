#include "demo/explore/ScreenState.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <cstdio>

#include "kit/testing/Driver.h"
#include "kit/ui/AlertBase.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace client::explore {

namespace {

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
        d += 1 + depthFrom(*presented);
    }
    return d;
}

void collectShown(const kit::ViewController& c, std::vector<std::string>& out) {
    if (c.isViewLoaded() && c.viewIfLoaded()->window() && !c.viewIfLoaded()->hidden) out.emplace_back(c.className());
    for (const auto& child : c.childViewControllers()) collectShown(*child, out);
    if (auto presented = c.presentedViewController()) collectShown(*presented, out);
}

}  // namespace

std::vector<std::string> ScreenState::shownControllers(const kit::testing::Driver& driver) {
    std::vector<std::string> out;
    if (const auto& root = driver.window()->rootViewController()) collectShown(*root, out);
    return out;
}

int ScreenState::depth(const kit::testing::Driver& driver) {
    const auto& root = driver.window()->rootViewController();
    return root ? depthFrom(*root) : 0;
}

bool ScreenState::atTabRoot(const kit::testing::Driver& driver) {
    auto top = driver.visibleController();
    if (!top || driver.alert()) return false;
    auto nav = top->navigationController();
    return nav && nav->tabBarController() && depth(driver) == 0;
}

std::vector<std::shared_ptr<kit::View>> ScreenState::covers(const kit::testing::Driver& driver) {
    // What lies on the window or on the screen's view, save what goes by
    // itself (a toast, the HUD) and the keyboard, which `back` leaves be.
    auto covering = [](const kit::View& v) {
        if (v.hidden || v.alpha <= 0) return false;
        const std::string_view name = v.className();
        for (std::string_view passing : {"Toast", "HUD", "Keyboard"}) {
            if (name.find(passing) != std::string_view::npos) return false;
        }
        return true;
    };
    std::vector<std::shared_ptr<kit::View>> out;
    if (auto top = driver.visibleController(); top && top->isViewLoaded()) {
        for (const auto& v : top->view()->subviews()) {
            if (covering(*v)) out.push_back(v);
        }
    }
    for (const auto& v : driver.window()->subviews()) {
        if (covering(*v)) out.push_back(v);
    }
    return out;
}

int ScreenState::layers(const kit::testing::Driver& driver) {
    return int(covers(driver).size()) + (driver.alert() ? 1 : 0);
}

std::string ScreenState::className(const kit::testing::Driver& driver) {
    auto top = driver.visibleController();
    return top ? std::string(top->className()) : std::string("(none)");
}

bool ScreenState::drawnDifferently(const std::string& was, const std::string& now) {
    if (was == now) return false;
    // The counts alone: every "rows N" and "items N", in order.
    static const std::regex counts(R"((rows|items) \d+)");
    auto countsOf = [](const std::string& look) {
        std::string out;
        for (std::sregex_iterator it(look.begin(), look.end(), counts), end; it != end; ++it) out += it->str() + ";";
        return out;
    };
    const auto listsOf = [](const std::string& look) { return std::count(look.begin(), look.end(), '|'); };
    return listsOf(was) == listsOf(now) && countsOf(was) == countsOf(now);
}

std::string ScreenState::look(const kit::testing::Driver& driver) {
    std::string out = className(driver);
    auto top = driver.visibleController();
    if (!top || !top->isViewLoaded()) return out;
    const kit::View* screen = top->view().get();
    for (const auto& view : driver.findIf([screen](kit::View& v) {
             return dynamic_cast<kit::ScrollView*>(&v) && !dynamic_cast<kit::TextView*>(&v) && v.isDescendantOf(screen);
         })) {
        const auto& scroll = static_cast<const kit::ScrollView&>(*view);
        char part[96];
        std::snprintf(part, sizeof part, " | list %.0fx%.0f", std::round(scroll.contentSize().width),
                      std::round(scroll.contentSize().height));
        out += part;
        int rows = 0;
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
