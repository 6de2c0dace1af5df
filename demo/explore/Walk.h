#pragma once
// One launch's walk: from a tab's first screen, breadth first, every screen
// the app's own navigation opens, found by tapping every kind of element on
// every screen reached.  On each screen it also scrolls to the end and back
// and types a line where a field takes text; each element it taps once, and
// where that did something, twice before any answer; each screen it opens it
// leaves with `back`, once at rest, once during its arrival and once during
// its leaving, with a touch on the screen beneath.  What it sees is judged
// (ScreenJudge) and every breach is logged with the demo commands that lead
// there.  A page a tap turns the screen to, and what a tap lays over it (a
// pop-up, a sheet, a menu, a composer, an alert), are walked as nodes of
// their own.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "demo/explore/Answers.h"
#include "demo/explore/PictureViewing.h"
#include "demo/explore/ReplySending.h"
#include "demo/explore/ScreenElements.h"
#include "demo/explore/ScreenJudge.h"
#include "demo/explore/SecondReading.h"
#include "demo/explore/WalkSteps.h"
#include "kit/ui/Geometry.h"

namespace backend {
struct ReceivedRequest;
}
namespace client {
class DemoShell;
}
namespace kit {
class View;
}

namespace client::explore {

class ExploreLog;
using Path = std::vector<std::string>;

class Walk {
public:
    // Lets a screen change finish on the clock and what it started answer.
    static constexpr const char* kSettle = WalkSteps::kSettle;

    struct Options {
        int maxDepth = 5;             // screens opened from a tab's first
        std::size_t maxElements = 60;  // taken on one screen
        // Typing, the double taps and `back` during screen changes; a walk
        // that only goes the ways again to compare what they show leaves them.
        bool actions = true;
        // Every command and the screen it left, to standard error.
        bool verbose = false;
        // Screen classes judged where they are reached but not walked through.
        std::set<std::string> notWalked;
    };
    // prefix: the commands of this launch before the walk (signing in), for
    // the scripts of findings.  relaunch: starts the app again in the same
    // home when the walk cannot find its way back to a tab (the new shell).
    Walk(std::function<DemoShell&()> shell, std::function<DemoShell&()> relaunch, ExploreLog& log,
         const ScreenJudge& judge, Path prefix, Options options);

    // Breadth first from tab N; screens of a class in `opened` are not
    // tapped through again (they are still judged when reached).
    void fromTab(int tab, std::set<std::string>& opened);
    // Takes each path again, in order, and reports a screen whose look is not
    // the one `earlier` recorded for the path, unless the stand-in answered
    // the requests both made otherwise (the data changed on the way).
    void compare(const std::vector<Path>& paths, const Walk& earlier, const std::string& earlierName);

    // Every way to a screen taken, in order, and what each showed on arrival.
    const std::vector<Path>& arrivals() const { return arrivals_; }
    const std::map<std::string, std::string>& looks() const { return looks_; }
    // What the stand-in answered on the way to each look.
    const std::map<std::string, Answers>& answers() const { return answers_; }
    // Where each key of the user defaults was last changed.
    const std::map<std::string, Path>& defaultsSetBy() const { return defaultsSetBy_; }
    static std::string keyOf(const Path& path);
    const Path& prefix() const { return prefix_; }

private:
    struct Node {
        Path path;
        std::string screen;
        int depth = 0;
        // The screen's class, or with "@" the page a tap on it turned to, or
        // with "+" what a tap laid over it.
        std::string key;
        // What the tap laid over the screen, where its elements are: only
        // those are tapped on this node.
        std::optional<kit::Rect> cover;
        const std::string& name() const { return key.empty() ? screen : key; }
    };
    // What one tap sent, by kind, and the kinds that changed what the service keeps.
    struct Sent {
        std::map<std::string, int> kinds;
        std::set<std::string> changing;
    };
    struct Outcome {
        std::string screen;
        int depth = 0;
    };
    DemoShell& shell() { return shell_(); }
    bool run(const std::string& command);
    WalkSteps steps();
    void runAll(const std::vector<std::string>& commands);
    // Back to a tab's first screen (with nothing over it), then the path; false
    // when it does not lead to its screen, or with sameRows when a tap of a
    // row lands on another (TapLanding).
    bool goTo(const Node& node, bool sameRows = false);
    // The path taken once: a tap's element looked for by what it is where
    // it no longer stands where it was found (a header grown since).
    bool follow(const Node& node, bool findMoved, bool sameRows);
    // goTo(), and a row is where it was found, as it was.
    bool goToElement(const Node& node, const Element& e);
    // Starts the app again in its home.
    void restart();
    // The tab's first screen shows the page it showed when the walk began.
    bool onFirstPage(const std::string& tab);
    // Turns it back there with a button beside those that turned it away;
    // false when none does.
    bool backToFirstPage(const std::string& tab);
    // On a tab's first screen with nothing over it, the tab chosen ("tab N").
    bool toTabRoot(const std::string& tab);
    void expand(const Node& node, std::deque<Node>& queue, std::set<std::string>& queued, std::set<std::string>& opened);
    // Every row in sight naming a floor, beside the elements taken there
    // (at the top, or scrolled to the end).
    void addFloorRows(std::vector<std::pair<bool, Element>>& taps, bool scrolled);
    // A row of each make not in sight at the list's top or end (`seen`),
    // further down the list, tapped where it comes into sight.
    void takeRowMakes(const Node& node, std::vector<std::string> seen, std::deque<Node>& queue,
                      std::set<std::string>& queued, const std::set<std::string>& opened);
    // One tap of the element; true when the screen is no longer as it was.
    bool tapOnce(const Node& node, const Element& e, std::deque<Node>& queue, std::set<std::string>& queued,
                 const std::set<std::string>& opened, bool typed);
    // answered: where one tap led, its answers in at once.
    void tapTwice(const Node& node, const Element& e, const Outcome& answered, const Sent& sent);
    // Taps the element `taps` times before any answer comes, then lets them come.
    Outcome tapsBeforeAnswers(const Element& e, int taps);
    // Queues what a tap laid over the node's screen (a pop-up, a sheet, a
    // menu, an alert) as a node of its own, once per key; not what a tap on
    // such a node lays in turn.
    void queueCover(const Node& node, const std::string& key, const kit::Rect& where, const Path& path,
                    std::deque<Node>& queue, std::set<std::string>& queued, const std::set<std::string>& opened);
    // Where one tap of the element leads now, after the taps before it
    // changed what the service keeps (a row followed, a list grown), is `where`.
    bool oneTapLeadsTo(const Node& node, const Element& e, const Outcome& where);
    // Queues each control the tap turned on (or each view it brought into
    // sight, `by` naming the tap) as a node of its own, walked from the state
    // the tap left (Walk+Discovery.cpp).
    void queueSwitchedOn(const Node& node, const std::vector<std::pair<std::shared_ptr<kit::View>, kit::Rect>>& on,
                         const Path& path, std::deque<Node>& queue, std::set<std::string>& queued,
                         const std::set<std::string>& opened, const std::string& by = {});
    // Queues the screen as typing a line into its field left it, where every
    // element is tapped with the line in (a send button that asks for it).
    void queueTypedState(const Node& node, const Path& typing, std::deque<Node>& queue, std::set<std::string>& queued,
                         const std::set<std::string>& opened);
    static bool isTypedState(const Node& node);
    // A web page's links and pictures of kinds not in `kinds` that show
    // only between its top and its end, each queued as a node of its own
    // at the place it shows; the screen is left at its top.
    void queueLinksBetween(const Node& node, const std::set<std::string>& kinds, std::deque<Node>& queue,
                           std::set<std::string>& queued, const std::set<std::string>& opened);
    // A screen of a class walked before, reached again (Walk+Discovery.cpp),
    // is walked again for the rows and buttons of its own that no screen of
    // its class showed (a user who has posts); reached by a menu's row `by`
    // (each leads somewhere of its own), for all its buttons of its own.
    void queueAgain(const Node& from, const Element& by, const std::string& screen, const Path& path,
                    std::deque<Node>& queue, std::set<std::string>& queued, const std::set<std::string>& opened);
    // On a screen reached again, keeps only what its class never showed; on
    // every screen, notes the kinds taken.
    void keepWhatIsNew(const Node& node, std::vector<std::pair<bool, Element>>& taps);
    // Notes what a tap on the screen `at` led to brought into sight (a
    // drop-down's list), with the tap, so that a way taken again finds that
    // screen as it was then (Walk+Discovery.cpp).
    void noteOpened(const Path& at, const Element& by,
                    const std::vector<std::pair<std::shared_ptr<kit::View>, kit::Rect>>& shown);
    // Where the first `steps` commands of `path` lead to a screen on which a
    // tap left such a view open, the same tap closes it.
    void closeLeftOpen(const Path& path, std::size_t steps);
    // An element's kind, a row told by its place in its list.
    static std::string sortOf(const Element& e);
    void backDuringChanges(const Node& node, const Element& e, const Outcome& opened);
    void judgeArrival(const Path& path, bool failuresToo, const ScreenJudge::Mark& since);
    void report(const std::string& kind, const std::string& detail, const Path& path);
    void noteDefaults(const Path& path);
    void noteReached(const Path& path);
    // The look of the screen a path led to, and the answers on the way.
    void noteLook(const Path& path, const Answers& answered);
    // Clears the back end's log, keeping its answers in this launch's.
    void clearRequests();
    static std::string kindOf(const backend::ReceivedRequest& r);
    std::map<std::string, int> requestsByKind();
    // The kinds of the requests logged that changed the service's store.
    std::set<std::string> changingKinds();
    Outcome outcome();

    std::function<DemoShell&()> shell_;
    std::function<DemoShell&()> relaunch_;
    ExploreLog& log_;
    const ScreenJudge& judge_;
    Path prefix_;
    Options options_;
    std::vector<Path> arrivals_;
    std::map<std::string, std::string> looks_;
    std::map<std::string, Answers> answers_;
    // Every answer of this launch, the latest for each request.
    Answers answered_;
    std::set<std::string> screenChecked_;
    std::map<std::string, Path> defaultsSetBy_;
    // What each tab's first screen showed when its walk began ("tab N"), and
    // the elements that turned it to another page of its own.
    std::map<std::string, std::set<std::string>> rootWords_;
    std::map<std::string, std::vector<Element>> pageTurners_;
    std::string defaultsSeen_;
    // Ways taken on a screen reached: read again, its pictures opened, a
    // composer it opens sent from.
    SecondReading secondReading_;
    PictureViewing pictures_;
    ReplySending replies_;
    // By screen class: the kinds taken on it.
    std::map<std::string, std::set<std::string>> kindsTaken_;
    // The kinds a screen reached again takes, by its node's key.
    std::map<std::string, std::set<std::string>> againKinds_;
    // Of those, the ones reached by a menu's row, whose controls of kinds
    // taken before are tapped only to see where they lead.
    std::set<std::string> onlyWhereTheyLead_;
    // A view a tap brought into sight, the tap, and the way to the screen it was on.
    struct Opened {
        std::weak_ptr<kit::View> view;
        Element by;
        Path at;
    };
    std::vector<Opened> opened_;
};

}  // namespace client::explore
