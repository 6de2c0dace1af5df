// The walk's ways into what a screen does not show on arrival: controls a
// tap turns on, what its buttons do once a line is typed, a web page's links
// between its top and its end, and what another screen of a class walked
// before offers (a user who has posts).

#include <algorithm>
#include <iostream>
#include <regex>

#include "demo/DemoShell.h"
#include "demo/explore/ExploreLog.h"
#include "demo/explore/Walk.h"
#include "kit/testing/Driver.h"
#include "kit/testing/ScreenTree.h"
#include "kit/ui/View.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"

namespace client::explore {

void Walk::queueSwitchedOn(const Node& node, const std::vector<std::pair<std::shared_ptr<kit::View>, kit::Rect>>& on,
                           const Path& path, std::deque<Node>& queue, std::set<std::string>& queued,
                           const std::set<std::string>& opened, const std::string& by) {
    for (const auto& [view, where] : on) {
        const std::string what = ExploreLog::withoutDigits(Element::identity(kit::testing::ScreenTree::describe(*view)));
        queueCover(node, node.screen + "~" + what + by, where, path, queue, queued, opened);
    }
}

namespace {

constexpr const char* kTyped = "~typed";
// The key of a screen reached again showing more.
constexpr char kAgain = '*';
// Half a screen each: a long article's middle, its related reading among it.
constexpr int kStepsDown = 8;

bool onWebPage(const std::string& kind) { return kind.rfind("link ", 0) == 0 || kind.rfind("page picture ", 0) == 0; }

// A button with no words of its own, bare or with a picture the app carries
// (in it or behind it: a board's post button).
bool ownControl(const std::string& kind) {
    if (kind.rfind("in rows of ", 0) == 0 || onWebPage(kind)) return false;
    const bool bare = kind.find(" in ") != std::string::npos;
    const bool pictured = (kind.find("image=") != std::string::npos || kind.find("background=") != std::string::npos) &&
                          kind.find("<pixels") == std::string::npos;
    return (bare || pictured) && kind.find('"') == std::string::npos;
}

// A script link's kind without the words it passes: a reply under each floor is one kind.
std::string withoutWords(const std::string& kind) {
    static const std::regex quoted("'[^']*'");
    return std::regex_replace(kind, quoted, "''");
}

}  // namespace

void Walk::queueTypedState(const Node& node, const Path& typing, std::deque<Node>& queue, std::set<std::string>& queued,
                           const std::set<std::string>& opened) {
    // Where it stood with nothing typed is walked as it was; only its first
    // tap had the line.  The whole screen as it first shows, no scrolling.
    Path path = node.path;
    path.insert(path.end(), typing.begin(), typing.end());
    queueCover(node, node.name() + kTyped, shell().driver().window()->bounds(), path, queue, queued, opened);
}

bool Walk::isTypedState(const Node& node) {
    // Its own key's, not that of the screen a screen reached again came from.
    const auto at = node.key.find(kTyped);
    return at != std::string::npos && at < node.key.find(kAgain);
}

void Walk::queueLinksBetween(const Node& node, const std::set<std::string>& kinds, std::deque<Node>& queue,
                             std::set<std::string>& queued, const std::set<std::string>& opened) {
    if (!shell().driver().first<kit::WebView>()) return;
    std::set<std::string> seen;
    // The way the walk came here: a page scrolls otherwise before it has been to its end.
    Path path = node.path;
    path.insert(path.end(), {"scroll bottom", kSettle, "scroll top", kSettle});
    std::string sightBefore;
    for (int i = 0; i < kStepsDown && run("scroll down"); ++i) {
        run(kSettle);
        log_.tapped();
        path.insert(path.end(), {"scroll down", kSettle});
        std::string sight;
        for (const auto& e : ScreenElements::of(shell().driver())) {
            sight += e.what + "\n";
            if (!onWebPage(e.kind) || kinds.count(e.kind) || !seen.insert(withoutWords(e.kind)).second) continue;
            queueCover(node, node.name() + "~" + e.kind, {e.at.x - 1, e.at.y - 1, 2, 2}, path, queue, queued, opened);
        }
        // The end: scrolling moves nothing.
        if (sight == sightBefore) break;
        sightBefore = std::move(sight);
    }
    run("scroll top");
    run(kSettle);
}

std::string Walk::sortOf(const Element& e) {
    // Rows of two lists of one screen are told apart by where the list is, which differs on every arrival.
    static const std::regex list("^in rows of 0x[0-9a-f]+ ");
    return e.kind == "row" ? "row " + Element::identity(e.what) : std::regex_replace(e.kind, list, "in rows of ");
}

void Walk::queueAgain(const Node& from, const Element& by, const std::string& screen, const Path& path,
                      std::deque<Node>& queue, std::set<std::string>& queued, const std::set<std::string>& opened) {
    // Before its first walk, all it shows is new.
    const auto taken = kindsTaken_.find(screen);
    if (options_.notWalked.count(screen) || taken == kindsTaken_.end()) return;
    // A menu's rows that name where they lead each lead somewhere of its
    // own: a screen of one class may be another sort of it (a car club's
    // board, not a zone's), whose buttons of its own lead elsewhere.
    const bool fromMenu = by.kind == "row" && by.named;
    // What it shows on arrival that no screen of its class showed: a row
    // more, a button.  The screen's own, not what its items bring (names,
    // counts, pictures): each item shows its own.
    std::set<std::string> kinds;
    for (const auto& now : ScreenElements::of(shell().driver())) {
        const std::string k = sortOf(now);
        const bool own = now.kind == "row" ? now.inMenu : ownControl(k);
        if (own && (!taken->second.count(k) || (fromMenu && now.kind != "row"))) kinds.insert(k);
    }
    const std::string key = screen + kAgain + from.name() + (fromMenu ? " " + Element::identity(by.what) : "");
    if (kinds.empty() || opened.count(key) || !queued.insert(key).second) return;
    if (options_.verbose) {
        std::cerr << "again " << key;
        for (const auto& k : kinds) std::cerr << " [" << k << "]";
        std::cerr << std::endl;
    }
    againKinds_[key] = std::move(kinds);
    if (fromMenu) onlyWhereTheyLead_.insert(key);
    queue.push_back({path, screen, from.depth + 1, key, {}});
}

void Walk::keepWhatIsNew(const Node& node, std::vector<std::pair<bool, Element>>& taps) {
    auto& taken = kindsTaken_[node.screen];
    const auto only = againKinds_.find(node.key);
    if (only != againKinds_.end()) {
        std::erase_if(taps, [&](const auto& t) { return !only->second.count(sortOf(t.second)); });
    }
    for (const auto& t : taps) taken.insert(sortOf(t.second));
}

void Walk::noteOpened(const Path& at, const Element& by,
                      const std::vector<std::pair<std::shared_ptr<kit::View>, kit::Rect>>& shown) {
    for (const auto& placed : shown) {
        const std::shared_ptr<kit::View>& view = placed.first;
        const bool known = std::any_of(opened_.begin(), opened_.end(),
                                       [&](const Opened& o) { return o.view.lock() == view && o.at == at; });
        if (!known) opened_.push_back({view, by, at});
    }
}

void Walk::closeLeftOpen(const Path& path, std::size_t steps) {
    // A tab's first screen and its pages stay as the last way through them
    // left them; the way taken again starts from what it first found there.
    for (const auto& o : opened_) {
        if (o.at.size() != steps || !std::equal(o.at.begin(), o.at.end(), path.begin())) continue;
        const auto view = o.view.lock();
        if (!view || view->hidden || !shell().driver().canSee(*view)) continue;
        if (options_.verbose) std::cerr << "  (closing what " << o.by.what << " left open)" << std::endl;
        run(o.by.command());
        run(kSettle);
        log_.tapped();
    }
}

}  // namespace client::explore
