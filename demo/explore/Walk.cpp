#include "demo/explore/Walk.h"

#include <cstdio>
#include <iostream>
#include <sstream>

#include "backend/server/BackendServer.h"
#include "demo/DemoShell.h"
#include "demo/explore/DefaultsKept.h"
#include "demo/explore/ExploreLog.h"
#include "demo/explore/FloorRows.h"
#include "demo/explore/RowMakes.h"
#include "demo/explore/ScreenState.h"
#include "demo/explore/TapLanding.h"
#include "demo/explore/SwitchedOn.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/testing/Driver.h"
#include "kit/ui/AlertBase.h"
#include "kit/ui/ViewController.h"

namespace client::explore {

namespace {

// What the walk types where a field takes text.
constexpr const char* kLine = "探路者的一行字";
// Tries to find the way back to a tab's first screen before starting again.
constexpr int kBacksToRoot = 8;

Path plus(Path path, const std::vector<std::string>& more) {
    path.insert(path.end(), more.begin(), more.end());
    return path;
}

// What the window shows, counts and times aside: every view in sight, where
// it stands and what it says.
std::string scene(const kit::testing::Driver& driver) {
    std::string out;
    for (const auto& v : driver.findIf([](kit::View&) { return true; })) {
        const kit::Rect f = v->frameInWindow();
        char where[64];
        std::snprintf(where, sizeof where, " %.0f,%.0f %.0fx%.0f ", f.x, f.y, f.width, f.height);
        out += std::string(v->className()) + where + ExploreLog::withoutDigits(kit::testing::shownText(*v)) + "\n";
    }
    return out;
}

// The first words a view shows, to tell one pop-up from another.
std::string firstWords(const kit::View& v) {
    constexpr std::size_t kBytes = 24;
    std::string own = kit::testing::shownText(v);
    if (!own.empty()) return ExploreLog::withoutDigits(own.substr(0, kBytes));
    for (const auto& sub : v.subviews()) {
        if (sub->hidden) continue;
        std::string t = firstWords(*sub);
        if (!t.empty()) return t;
    }
    return {};
}

}  // namespace

void Walk::queueCover(const Node& node, const std::string& key, const kit::Rect& where, const Path& path,
                      std::deque<Node>& queue, std::set<std::string>& queued, const std::set<std::string>& opened) {
    if (!node.key.empty() && node.key.find_first_of("+!~*") != std::string::npos) return;
    if (opened.count(key) || !queued.insert(key).second) return;
    queue.push_back({path, node.screen, node.depth, key, where});
}

Walk::Walk(std::function<DemoShell&()> shell, std::function<DemoShell&()> relaunch, ExploreLog& log,
           const ScreenJudge& judge, Path prefix, Options options)
    : shell_(std::move(shell)),
      relaunch_(std::move(relaunch)),
      log_(log),
      judge_(judge),
      prefix_(std::move(prefix)),
      options_(options),
      secondReading_(steps()),
      pictures_(steps()),
      replies_(steps()) {}

WalkSteps Walk::steps() {
    return {[this]() -> DemoShell& { return shell(); }, [this](const std::string& c) { return run(c); },
            [this](const std::string& kind, const std::string& detail, const Path& path) { report(kind, detail, path); }};
}

std::string Walk::keyOf(const Path& path) { return ExploreLog::steps(path); }

bool Walk::run(const std::string& command) {
    std::ostringstream sink;
    const bool done = shell().execute(command, sink) == DemoShell::Outcome::Done;
    if (options_.verbose) {
        std::cerr << "  " << command << (done ? "" : " (not taken)") << " -> " << ScreenState::className(shell().driver())
                  << " " << ScreenState::depth(shell().driver()) << std::endl;
    }
    return done;
}

void Walk::runAll(const std::vector<std::string>& commands) {
    for (const auto& c : commands) run(c);
}

void Walk::report(const std::string& kind, const std::string& detail, const Path& path) {
    log_.found(Finding{kind, ScreenState::className(shell().driver()), detail, plus(prefix_, path)});
}

Walk::Outcome Walk::outcome() {
    auto& d = shell().driver();
    return {ScreenState::className(d), ScreenState::depth(d)};
}

std::string Walk::kindOf(const backend::ReceivedRequest& r) {
    const auto op = r.opType();
    return r.prefix + " function " + std::to_string(r.funid) + (op ? " op_type " + std::to_string(*op) : "");
}

std::map<std::string, int> Walk::requestsByKind() {
    std::map<std::string, int> kinds;
    for (const auto& r : shell().backend().requests()) ++kinds[kindOf(r)];
    return kinds;
}

std::set<std::string> Walk::changingKinds() {
    std::set<std::string> kinds;
    for (const auto& r : shell().backend().requests()) {
        if (r.changedRows > 0) kinds.insert(kindOf(r));
    }
    return kinds;
}

void Walk::noteReached(const Path& path) {
    auto& d = shell().driver();
    log_.reached(ScreenState::className(d), path);
    for (const auto& screen : ScreenState::shownControllers(d)) log_.reached(screen, path);
}

void Walk::noteLook(const Path& path, const Answers& answered) {
    looks_[keyOf(path)] = ScreenState::look(shell().driver());
    answers_[keyOf(path)] = answered;
}

void Walk::clearRequests() {
    answered_.add(Answers::logged(shell().backend()));
    shell().backend().clearRequests();
}

void Walk::noteDefaults(const Path& path) {
    const std::string now = kit::json::write(kit::UserDefaults::standard().dictionaryRepresentation()).value_or("");
    if (now == defaultsSeen_) return;
    const auto before = kit::json::parse(defaultsSeen_).value_or(kit::Value::dict());
    const auto after = kit::json::parse(now).value_or(kit::Value::dict());
    if (after.isDict()) {
        for (const auto& [key, value] : after.dict_()) {
            if (before[std::string(key)] != value) defaultsSetBy_[std::string(key)] = plus(prefix_, path);
        }
    }
    defaultsSeen_ = now;
    // Kept soon after the change, without being asked: the app gone now keeps it.
    for (const auto& key : DefaultsKept::lostNow()) {
        report("not kept", "the default \"" + key + "\" set by this step is not in the preferences file a second later",
               plus(path, {"# quit, then start the demo again with the same --home: \"" + key + "\" reads as before"}));
    }
}

bool Walk::toTabRoot(const std::string& tab) {
    for (int i = 0; i < kBacksToRoot; ++i) {
        auto& d = shell().driver();
        if (d.alert()) {
            // The way out a person takes: cancel.
            if (!d.answerAlert("取消") && !d.answerAlert("确定")) break;
            run(kSettle);
            continue;
        }
        // The tab bar answers only when nothing lies over a tab's first screen.
        if (ScreenState::atTabRoot(d) && run(tab)) return true;
        if (!run("back")) break;
        run(kSettle);
    }
    return false;
}

bool Walk::goTo(const Node& node, bool sameRows) { return follow(node, false, sameRows) || follow(node, true, sameRows); }

bool Walk::follow(const Node& node, bool findMoved, bool sameRows) {
    const std::string tab = node.path.empty() ? std::string("tab 0") : node.path.front();
    if (!toTabRoot(tab)) {
        restart();
        if (!toTabRoot(tab)) return false;
    }
    // A tab's first screen keeps where it was scrolled to; the path starts
    // where a fresh launch shows it.
    run("scroll top");
    // It keeps the page a tap turned it to as well: a fresh launch shows its first.
    if (!backToFirstPage(tab)) {
        restart();
        if (!toTabRoot(tab)) return false;
        // What the home kept (a filter chosen) shows from now on.
        rootWords_[tab] = ScreenState::wordsInSight(shell().driver());
    }
    clearRequests();
    for (std::size_t i = 1; i < node.path.size(); ++i) {
        closeLeftOpen(node.path, i);
        const auto& c = node.path[i];
        if (c.empty() || c[0] == '#') continue;
        std::string command = c;
        kit::Point at;
        if (std::sscanf(c.c_str(), "tapat %lf %lf", &at.x, &at.y) == 2 && node.path[i - 1].rfind("# ", 0) == 0) {
            const std::string what = node.path[i - 1].substr(2);
            auto moved = findMoved ? ScreenElements::find(shell().driver(), what) : std::nullopt;
            if (moved) {
                command = moved->command();
            } else if (sameRows && !TapLanding::onSameRow(shell().driver(), what, at)) {
                return false;
            }
        }
        if (!run(command)) return false;
    }
    closeLeftOpen(node.path, node.path.size());
    return ScreenState::className(shell().driver()) == node.screen;
}

void Walk::restart() {
    if (options_.verbose) std::cerr << "  (the app started again in its home)" << std::endl;
    relaunch_();
}

bool Walk::onFirstPage(const std::string& tab) {
    const auto first = rootWords_.find(tab);
    return first == rootWords_.end() || !ScreenState::turnedPage(first->second, ScreenState::wordsInSight(shell().driver()));
}

bool Walk::backToFirstPage(const std::string& tab) {
    const auto turners = pageTurners_.find(tab);
    if (turners == pageTurners_.end() || onFirstPage(tab)) return true;
    // The first page's button stands beside the ones that turned to others,
    // named as they are.
    const auto named = [](const Element& e) { return e.what.find('"') != std::string::npos; };
    for (const auto& e : ScreenElements::of(shell().driver())) {
        bool beside = false;
        for (const auto& t : turners->second) beside = beside || (e.at.y == t.at.y && e.at.x != t.at.x && named(t));
        if (!beside || !named(e)) continue;
        run(e.command());
        run(kSettle);
        if (!ScreenState::atTabRoot(shell().driver())) return false;
        if (onFirstPage(tab)) return true;
    }
    return onFirstPage(tab);
}

void Walk::judgeArrival(const Path& path, bool failuresToo, const ScreenJudge::Mark& since) {
    auto& d = shell().driver();
    for (const auto& b : ScreenJudge::blank(d)) report(b.kind, b.detail, path);
    for (const auto& b : ScreenJudge::counters(d)) report(b.kind, b.detail, path);
    for (const auto& b : ScreenJudge::webPages(d)) report(b.kind, b.detail, path);
    if (failuresToo) {
        for (const auto& b : ScreenJudge::failures(since)) report(b.kind, b.detail, path);
    }
    const std::string screen = ScreenState::className(d);
    if (screenChecked_.insert(screen).second) {
        for (const auto& b : judge_.screenCheck(d)) report(b.kind, b.detail, path);
    }
}

void Walk::fromTab(int tab, std::set<std::string>& opened) {
    std::deque<Node> queue;
    std::set<std::string> queued;
    const Path start{"tab " + std::to_string(tab), kSettle};
    const auto mark = ScreenJudge::mark();
    if (!toTabRoot(start.front())) {
        restart();
        if (!toTabRoot(start.front())) return;
    }
    run(kSettle);
    rootWords_[start.front()] = ScreenState::wordsInSight(shell().driver());
    const std::string root = ScreenState::className(shell().driver());
    noteReached(start);
    arrivals_.push_back(start);
    // A tab's first screen asked for its lists at the launch.
    Answers launch = answered_;
    launch.add(Answers::logged(shell().backend()));
    noteLook(start, launch);
    judgeArrival(start, true, mark);
    queue.push_back({start, root, 0, {}, {}});
    queued.insert(root);
    while (!queue.empty()) {
        Node node = std::move(queue.front());
        queue.pop_front();
        if (!opened.insert(node.name()).second || options_.notWalked.count(node.screen)) continue;
        if (options_.verbose) std::cerr << "expand " << node.name() << " via " << keyOf(node.path) << std::endl;
        expand(node, queue, queued, opened);
    }
}

void Walk::expand(const Node& node, std::deque<Node>& queue, std::set<std::string>& queued, std::set<std::string>& opened) {
    if (!goTo(node)) return;
    const auto screen = shell().driver().visibleController();
    // What shows at the top, then what scrolling to the end brings into sight.
    auto elements = ScreenElements::of(shell().driver());
    std::vector<std::pair<bool, Element>> taps;
    std::set<std::string> kinds;
    for (auto& e : elements) {
        if (node.cover && !node.cover->contains(e.at)) continue;
        if (e.kind != "row") kinds.insert(e.kind);
        taps.push_back({false, std::move(e)});
    }
    if (!node.cover) addFloorRows(taps, false);
    // To the end of its list and back: the end is drawn, no counter past it.
    const Node bottom{plus(node.path, {"scroll bottom", kSettle}), node.screen, node.depth, node.key, node.cover};
    std::vector<std::string> bottomMakes;
    if (!node.cover && run("scroll bottom")) {
        log_.tapped();
        run(kSettle);
        for (const auto& b : ScreenJudge::counters(shell().driver())) report(b.kind, b.detail, bottom.path);
        for (auto& e : ScreenElements::of(shell().driver())) {
            if (e.kind == "row" || kinds.insert(e.kind).second) taps.push_back({true, std::move(e)});
        }
        addFloorRows(taps, true);
        bottomMakes = RowMakes::inSight(shell().driver());
        run("scroll top");
        run(kSettle);
        queueLinksBetween(node, kinds, queue, queued, opened);
    }
    keepWhatIsNew(node, taps);
    if (taps.size() > options_.maxElements) taps.resize(options_.maxElements);
    // A node of the screen as typing left it takes its taps with the line in.
    const bool typedState = isTypedState(node);
    bool typed = typedState;
    Path typing;
    if (options_.actions && !typedState) {
        for (const auto& [scrolled, e] : taps) {
            if (!e.field || scrolled) continue;
            typing = plus(e.commented(), {std::string("type ") + kLine});
            runAll(typing);
            log_.tapped();
            typed = true;
            queueTypedState(node, typing, queue, queued, opened);
            break;
        }
    }
    bool dirty = shell().driver().visibleController() != screen;
    bool atBottom = false;
    for (const auto& [scrolled, e] : taps) {
        if (e.field) continue;
        if (dirty || scrolled != atBottom) {
            if (!goTo(scrolled ? bottom : node)) {
                if (!scrolled) return;
                continue;
            }
            typed = typedState;
            atBottom = scrolled;
        }
        const Node& from = scrolled ? bottom : node;
        dirty = tapOnce(typed ? Node{plus(from.path, typing), from.screen, from.depth, from.key, from.cover} : from, e,
                        queue, queued, opened, typed);
    }
    if (options_.actions && !node.cover) takeRowMakes(node, bottomMakes, queue, queued, opened);
}

void Walk::takeRowMakes(const Node& node, std::vector<std::string> seen, std::deque<Node>& queue,
                        std::set<std::string>& queued, const std::set<std::string>& opened) {
    if (!goTo(node)) return;
    const auto top = RowMakes::inSight(shell().driver());
    if (top.empty()) return;
    seen.insert(seen.end(), top.begin(), top.end());
    for (const auto& [down, e] : RowMakes::further(steps(), seen)) {
        const Node at{plus(node.path, down), node.screen, node.depth, node.key, node.cover};
        if (goTo(at)) tapOnce(at, e, queue, queued, opened, false);
    }
}

void Walk::addFloorRows(std::vector<std::pair<bool, Element>>& taps, bool scrolled) {
    std::vector<kit::Point> taken;
    for (const auto& [atBottom, e] : taps) {
        if (atBottom == scrolled) taken.push_back(e.at);
    }
    for (auto& e : FloorRows::of(shell().driver(), taken)) taps.push_back({scrolled, std::move(e)});
}

bool Walk::tapOnce(const Node& node, const Element& e, std::deque<Node>& queue, std::set<std::string>& queued,
                   const std::set<std::string>& opened, bool typed) {
    auto& d = shell().driver();
    const auto screen = d.visibleController();
    const int depth = ScreenState::depth(d);
    const int layers = ScreenState::layers(d);
    const std::string lookBefore = ScreenState::look(d);
    const auto textsBefore = ScreenState::textsInSight(d);
    const auto wordsBefore = ScreenState::wordsInSight(d);
    const auto heldBefore = ScreenState::wordsHeld(d);
    const std::string sceneBefore = scene(d);
    const auto mark = ScreenJudge::mark();
    const bool hadAlert = d.alert() != nullptr;
    const auto offBefore = SwitchedOn::offInSight(d);
    const bool editing = d.editingView() != nullptr;
    const auto hiddenBefore = SwitchedOn::hiddenHolders(d);
    clearRequests();
    const Path path = plus(node.path, plus(e.commented(), {kSettle}));
    run(e.command());
    run(kSettle);
    log_.tapped();
    const Sent sent{requestsByKind(), changingKinds()};
    noteDefaults(path);
    // A failure message the path did not ask for: nothing was typed here.
    if (!typed) {
        for (const auto& b : ScreenJudge::failures(mark)) report(b.kind, b.detail, path);
    }
    const Outcome once = outcome();
    auto& after = shell().driver();
    const bool composer = options_.actions && once.depth == depth && replies_.opened(after, editing);
    bool changed = after.visibleController() != screen || ScreenState::layers(after) != layers || after.alert();
    // A pop-up laid over the window has a controller of its own.
    if (ScreenState::layers(after) > layers) noteReached(path);
    if (once.depth == depth && after.visibleController() == screen && !after.alert()) {
        queueSwitchedOn(node, SwitchedOn::since(after, offBefore), path, queue, queued, opened);
        const auto shown = SwitchedOn::shownSince(after, hiddenBefore);
        queueSwitchedOn(node, shown, path, queue, queued, opened, " by " + e.kind);
        noteOpened(node.path, e, shown);
    }
    if (once.depth > depth) {
        noteReached(path);
        arrivals_.push_back(path);
        noteLook(path, Answers::logged(shell().backend()));
        judgeArrival(path, false, mark);
        if (!opened.count(once.screen) && !queued.count(once.screen) && node.depth + 1 <= options_.maxDepth) {
            queue.push_back({path, once.screen, node.depth + 1, {}, {}});
            queued.insert(once.screen);
        } else if (node.depth + 1 <= options_.maxDepth) {
            queueAgain(node, e, once.screen, path, queue, queued, opened);
        }
        // Read again, its pictures opened: where either leaves it otherwise, the way is taken again.
        if (options_.actions && (!secondReading_.readAgain(path, e, looks_[keyOf(path)]) || !pictures_.open(path))) {
            return true;
        }
        // Leaving it: `back` leads to the screen it came from, as it was.
        run("back");
        run(kSettle);
        auto& back = shell().driver();
        if (back.visibleController() != screen) {
            report("cannot leave", "back from " + once.screen + " leads to " + ScreenState::className(back) +
                                       ", not to the screen it came from", plus(path, {"back", kSettle}));
            changed = true;
        } else {
            const std::string lookAfter = ScreenState::look(back);
            if (ScreenState::drawnDifferently(lookBefore, lookAfter) &&
                !ScreenState::showsOtherWords(heldBefore, ScreenState::wordsHeld(back))) {
                report("changed after a pushed screen", "before: " + lookBefore + "; after: " + lookAfter,
                       plus(path, {"back", kSettle}));
            }
            changed = ScreenState::layers(back) != layers;
        }
    } else if (once.depth == depth && after.visibleController() == screen && !after.alert() && node.key.empty() &&
               ScreenState::turnedPage(wordsBefore, ScreenState::wordsInSight(after))) {
        // The tap turned the screen to another page of its own (a segment, a
        // tab inside it): that page is walked as a screen of its own.
        const std::string key = once.screen + "@" + ExploreLog::withoutDigits(e.what.substr(0, e.what.find(" (")));
        if (depth == 0) pageTurners_[node.path.front()].push_back(e);
        if (!opened.count(key) && !queued.count(key)) {
            queue.push_back({path, once.screen, node.depth, key, {}});
            queued.insert(key);
        }
    } else if (auto alert = after.alert(); alert && !hadAlert && once.depth == depth && after.visibleController() == screen) {
        // An alert asks: each of its answers is taken as a node of its own.
        queueCover(node, std::string(screen->className()) + "!" + alert->title(), alert->frameInWindow(), path, queue,
                   queued, opened);
    } else if (const kit::View* box = ScreenState::laidOver(after, textsBefore);
               once.depth == depth && after.visibleController() == screen && !after.alert() &&
               (ScreenState::layers(after) > layers || box)) {
        // Something now lies over the screen: it shows something, and `back`
        // closes it first when it is a pop-up or a menu.
        const bool popUp = ScreenState::layers(after) > layers;
        // What it offers is walked as a node of its own: its elements tapped,
        // its field typed into and its send button pressed.
        const kit::View& laid = popUp ? *ScreenState::covers(after).back() : *box;
        queueCover(node, std::string(screen->className()) + "+" + std::string(laid.className()) + " " + firstWords(laid),
                   laid.frameInWindow(), path, queue, queued, opened);
        // A small pop-up leaves the back button to the finger, and the screen goes.
        const bool closesFirst = (popUp && ScreenState::coversScreens(after)) || (box && ScreenState::menu(*box));
        if (popUp) {
            for (const auto& b : ScreenJudge::blankCover(after)) report(b.kind, b.detail, path);
        }
        for (const auto& b : ScreenJudge::counters(after)) report(b.kind, b.detail, path);
        run("back");
        run(kSettle);
        auto& back = shell().driver();
        if (closesFirst && ScreenState::depth(back) < depth) {
            report("cannot leave", "back closes the screen, not what the tap laid over it", plus(path, {"back", kSettle}));
        } else if (closesFirst && back.visibleController() == screen && ScreenState::layers(back) > layers) {
            report("cannot leave", "back does not close what the tap laid over the screen", plus(path, {"back", kSettle}));
        }
    }
    // Whatever the tap left changed (a page turned, a mark set, a panel
    // laid over) is taken away by going the way again before the next tap.
    changed = changed || scene(shell().driver()) != sceneBefore;
    // A composer the tap opened: a reply typed and sent, once for its kind.
    if (composer && goToElement(node, e) && run(e.command()) && run(kSettle)) {
        if (auto sentReply = replies_.send(path, layers)) noteDefaults(*sentReply);
        changed = true;
    }
    // Two quick taps can only differ from one where one changed what the
    // service keeps or opened a screen.  Controls of kinds taken before are
    // taken again only to see where they lead.
    if (!options_.actions || onlyWhereTheyLead_.count(node.key) || (sent.changing.empty() && once.depth == depth)) {
        return changed;
    }
    tapTwice(node, e, once, sent);
    if (once.depth > depth && !queued.count("back:" + once.screen)) {
        queued.insert("back:" + once.screen);
        backDuringChanges(node, e, once);
    }
    return true;
}

Walk::Outcome Walk::tapsBeforeAnswers(const Element& e, int taps) {
    auto& d = shell().driver();
    auto& backend = shell().backend();
    backend.injectFault(backend::Operation::all(), backend::Fault::hold(), backend::Times::Always);
    for (int i = 0; i < taps; ++i) d.tapAt(e.at);
    backend.clearScripts();
    backend.releaseHeld();
    run(kSettle);
    log_.tapped(taps);
    return outcome();
}

bool Walk::goToElement(const Node& node, const Element& e) {
    if (!goTo(node)) return false;
    // A list that has grown or moved since puts another row (or another
    // row's label) under the finger.  A button may say what its last tap
    // changed (已签到); where a row lies under it now, its tap took it away
    // (a list's 清除) and its place is the list's.
    if (e.kind != "row" && e.kind.rfind("in rows of ", 0) != 0) return !TapLanding::rowInPlace(shell().driver(), e.at);
    for (const auto& now : ScreenElements::of(shell().driver())) {
        if (now.what == e.what && now.at.x == e.at.x && now.at.y == e.at.y) return true;
    }
    return false;
}

void Walk::tapTwice(const Node& node, const Element& e, const Outcome& answered, const Sent& sent) {
    // What one tap leads to when its answers come after it as late as two
    // taps' do: a screen that opens on an answer is compared alike.
    if (!goToElement(node, e)) return;
    const int depth = ScreenState::depth(shell().driver());
    const Outcome once = tapsBeforeAnswers(e, 1);
    if (!goToElement(node, e)) return;
    clearRequests();
    // Both taps land before any answer comes, as two quick taps of a finger.
    tapsBeforeAnswers(e, 2);
    const Path path = plus(node.path, {"# " + e.what + ", twice before any answer", e.command(), e.command(), kSettle});
    // A read asked again is no harm; a kind of request that changed what the
    // service keeps goes once for the button's one act.
    auto changing = changingKinds();
    changing.insert(sent.changing.begin(), sent.changing.end());
    for (const auto& [kind, count] : requestsByKind()) {
        const auto single = sent.kinds.find(kind);
        const int one = single == sent.kinds.end() ? 0 : single->second;
        if (changing.count(kind) && count > std::max(1, one)) {
            report("sent twice", kind + " sent " + std::to_string(count) + " times for two quick taps (" +
                                     std::to_string(one) + " for one)", path);
        }
    }
    const Outcome twice = outcome();
    if (twice.screen != once.screen || twice.depth != once.depth) {
        report("touch during a screen change", "one tap leads to " + once.screen + " (" + std::to_string(once.depth) +
                                                    " screens deep), two quick taps to " + twice.screen + " (" +
                                                    std::to_string(twice.depth) + " deep)", path);
        return;
    }
    // Again once the first tap's answer is in and the screen changes on it:
    // the second tap lands during the change, and acts nowhere.
    if (answered.depth == depth || !goToElement(node, e)) return;
    run(e.command());
    // A second tap after the change has ended is a tap on the new screen.
    if (!kit::ViewController::transitionsRunning()) return;
    run(e.command());
    run(kSettle);
    log_.tapped(2);
    const Outcome late = outcome();
    if ((late.screen != answered.screen || late.depth != answered.depth) && !oneTapLeadsTo(node, e, late)) {
        report("touch during a screen change",
               "one tap leads to " + answered.screen + ", a second while the screen changes to " + late.screen,
               plus(node.path, {"# " + e.what + ", and again while the screen changes", e.command(), e.command(), kSettle}));
    }
}

void Walk::backDuringChanges(const Node& node, const Element& e, const Outcome& opened) {
    // `back` while the screen arrives: the stack's top is what shows.
    if (goTo(node)) {
        const int depth = ScreenState::depth(shell().driver());
        run(e.command());
        // Where the tap changes nothing now (what it opened once it refuses
        // the second time), or its screen comes with an answer after `back`,
        // `back` meets no arrival: it leaves the screen, as it should.
        const bool arriving = ScreenState::depth(shell().driver()) > depth || kit::ViewController::transitionsRunning();
        run("back");
        run(kSettle);
        const Outcome o = outcome();
        const Path path = plus(node.path, plus(e.commented(), {"back", kSettle}));
        if (arriving && o.depth != depth && !(o.depth == opened.depth && o.screen == opened.screen)) {
            report("back during a screen change", "back while " + opened.screen + " arrives leads to " + o.screen, path);
        }
        log_.tapped(2);
    }
    // A touch on the screen beneath while the screen leaves acts nowhere.
    if (goTo(node)) {
        const Outcome beneath = outcome();
        run(e.command());
        run(kSettle);
        if (outcome().screen != opened.screen) return;
        run("back");
        shell().driver().tapAt(e.at);
        run(kSettle);
        log_.tapped(3);
        const Outcome o = outcome();
        if (o.screen != beneath.screen || o.depth != beneath.depth) {
            report("touch during a screen change",
                   "a tap while " + opened.screen + " leaves opens " + o.screen + " on the screen beneath",
                   plus(node.path, plus(e.commented(), {kSettle, "back", e.command(), kSettle})));
        }
    }
}

void Walk::compare(const std::vector<Path>& paths, const Walk& earlier, const std::string& earlierName) {
    std::set<std::string> done;
    for (const auto& path : paths) {
        const std::string key = keyOf(path);
        const auto was = earlier.looks().find(key);
        if (was == earlier.looks().end() || !done.insert(key).second) continue;
        const std::string screen = was->second.substr(0, was->second.find(" |"));
        // A look is compared only where the way lands on the rows it took.
        if (!goTo(Node{path, screen, 0, {}, {}}, true)) continue;
        log_.tapped();
        const std::string now = ScreenState::look(shell().driver());
        for (const auto& b : ScreenJudge::webPages(shell().driver())) report(b.kind, b.detail, path);
        // This launch's answers, its first lists' at the launch among them.
        Answers answered = answered_;
        answered.add(Answers::logged(shell().backend()));
        arrivals_.push_back(path);
        noteLook(path, answered);
        const auto then = earlier.answers().find(key);
        const std::string changed = then == earlier.answers().end() ? std::string() : then->second.changedIn(answered);
        if (ScreenState::drawnDifferently(was->second, now)) {
            if (!changed.empty()) {
                if (options_.verbose) std::cerr << "  (" << now << ": the stand-in answered " << changed << " otherwise)" << std::endl;
                continue;
            }
            report("differs from " + earlierName, "then: " + was->second + "; now: " + now, path);
        }
    }
}

}  // namespace client::explore
