#pragma once
// What a PageScript holds, for the files of kit/web that work on it: the
// page's turns and its budget (PageScriptTurns.cpp), its world and the
// guards around it (PageWorld.cpp), its tree and its layout
// (PageTreeLayout.cpp), its loads and requests (PageLoads.cpp), and the
// natives its world calls, by interface (PageDocumentNatives.cpp,
// PageWindowNatives.cpp, PageBridgeNatives.cpp, PageGuardNatives.cpp).
// Included by kit/web's .cpp files only.

#include "kit/web/EngineApi.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "kit/foundation/LoopThread.h"
#include "kit/foundation/RunLoop.h"
#include "kit/web/ChangeReach.h"
#include "kit/web/CodeWays.h"
#include "kit/web/HttpWebFetcher.h"
#include "kit/web/PageContext.h"
#include "kit/web/PageLog.h"
#include "kit/web/PageScript.h"
#include "kit/web/PageScriptSources.h"
#include "kit/web/PageValues.h"
#include "kit/web/ScriptRuntime.h"
#include "kit/web/WebDom.h"

namespace kit {

class View;
class WebDocument;

// A request's body and its answer.
inline constexpr std::size_t kPageMaxRequestBytes = 8u * 1024 * 1024;
// HTML and text a script writes are bounded as a loaded page is.
inline constexpr std::size_t kPageMaxHtmlBytes = HttpWebFetcher::kMaxPageBytes;
// A tree of this many nodes or more goes off the loop's thread with its page.
inline constexpr std::size_t kPageLargeTree = 4096;
inline constexpr std::size_t kPageMaxScriptBytes = 2u * 1024 * 1024;
// The file the world's own script is compiled as.
inline constexpr const char* kPageWorldFile = "kit:page";

// The code units of UTF-8 text in the engine's strings (UTF-16): one for
// each character, two for one past the first plane.
std::size_t codeUnitsOf(const std::string& text);
// The host of an address, lower case ("" when it has none).
std::string hostOfAddress(const std::string& url);

struct PageScript::Impl final : PageContext {
    std::weak_ptr<WebView> view;
    std::string url;
    PageScriptLimits limits;
    std::shared_ptr<const std::set<std::string>> bridgeHosts;
    // The loop of the thread the page lives on: its timers, its later turns
    // and its answers run there.
    RunLoop& home = LoopThread::current();
    ScriptRuntime& runtime = ScriptRuntime::forThisThread();
    JSContext* cx = runtime.context();
    JS::PersistentRootedObject global{cx};
    JS::PersistentRootedObject hooks{cx};
    std::unique_ptr<WebDom> dom;
    bool numbered = false;  // the laid-out page carries the tree's numbers
    bool dirty = false;     // the tree changed since the page was laid out
    bool unshown = false;   // so did what nothing draws of it, which only a read of the page lays out
    bool numberLater = false;  // a large page's tree came before its scripts: numbered once their entry ran
    std::optional<std::string> title;  // set before the tree was built
    ChangeReach reach;
    bool layoutPosted = false;  // a later turn lays out what the scripts changed
    std::shared_ptr<WebDom::Writing> writing;  // a large page's tree written out, a piece a turn
    bool deferred = false;      // what they changed waits for the view to show the change before
    bool stopped = false;
    bool left = false;  // the view moved on from the page
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    // Script time the page may still spend, and when it last earned some.
    double credit = 0;
    double creditAt = 0;
    // While the page is not on screen its timers fire in wake-ups: the last
    // one began at offScreenWake, the next may begin at offScreenNext.
    double offScreenWake = -1;
    double offScreenNext = 0;
    int depth = 0;  // entries into this page under way
    double untimed = 0;  // seconds of the entries under way not counted as the page's
    bool tapping = false;  // the person's tap runs the page's handlers
    std::optional<std::string> navigation;  // asked for in this turn; the last one wins
    bool navigationByPerson = false;        // asked for by a handler of the person's tap
    PageLog pageLog;  // every line the page causes
    struct Waiting {
        int id;
        std::string method, target, body, headers;
    };
    std::map<int, std::uint64_t> inFlight;  // the page's request id -> the transfer
    std::deque<Waiting> waitingRequests;
    std::vector<std::tuple<int, int, std::string>> replies;  // waiting for one entry to hear them
    struct TimerSlot {
        TimerId id;
        bool repeat;
    };
    std::map<int, TimerSlot> timers;
    int nextTimer = 1;
    int nextRequest = 1;
    // The app's scripts whose promises have not settled yet, by token.
    static constexpr std::size_t kMaxEvaluations = 100;
    std::map<int, WebScriptPage::Evaluated> evaluations;
    int nextEvaluation = 1;
    void settle(int token, Value result, const std::string& error);

    std::shared_ptr<WebView> viewPtr() const { return view.lock(); }
    // What the platform pieces' natives reach of the page.
    const std::string& pageAddress() const override { return url; }
    void setPageAddress(std::string address) override { url = std::move(address); }
    std::shared_ptr<WebView> pageView() const override { return viewPtr(); }
    const PageScriptLimits& pageLimits() const override { return limits; }
    WebDom& pageTree() override { return tree(); }
    void treeChanged(bool reachesDocument) override {
        if (reachesDocument) changed(false);
    }
    std::shared_ptr<WebDocument> laidOutPage() override;
    void refuseOnce(const std::string& kind, const std::string& what) override { refuse(kind, what); }
    bool arraysMade = false;
    bool guardedArrays() override;
    // The engine's generator and async function kinds, made and guarded
    // before the first code that may hold such a function is compiled.
    bool functionsMade = false;
    bool guardedFunctions();
    // The engine made a constructor the world could not guard (the stack or
    // the heap ran out on the way): the script running ends here, uncatchable,
    // before it can reach it, and none of the page's runs again.
    bool unguarded();
    void laterInPage(std::function<void()> work) override;
    // A call to the app that waits for no answer (an alert, a message): made
    // at once when the page lives on the app's thread, else posted to it,
    // after what the page posted before.  Not made once the view has gone.
    void toApp(std::function<void(WebView&)> call);
    // Whatever enters the page's scripts from the loop (its scripts in turn,
    // replies, navigations) shares the turn's bound with every other page's,
    // and waits for a later turn once it is used up; not after the page went.
    void inTurn(std::function<void()> work);
    bool scriptLoad(const std::string& target) override;
    bool bridged() const;
    void refused(const char* kind, const std::string& what) { refuse(kind, what + " (not a page of the app's hosts)"); }
    // Logged the first time only: a page refused thousands of times says so once.
    void refuse(const std::string& kind, const std::string& what) { pageLog.refuse(kind, what); }
    bool onScreen() const;
    double weight() const { return onScreen() ? 1.0 : limits.offScreenWeight; }
    // The page's part of the thread's budget.
    double part() const;

    // Timers and requests end with the page: their callbacks never run.
    void endWork();

    // Built by the app for the script that first reaches for it, out of the
    // script's time and memory (a large page's is built before its scripts run).
    WebDom& tree();
    void adopt(std::unique_ptr<WebDom> built);

    // The page as laid out, while it is in step with the tree in all that is drawn.
    const WebDocument* inStep() const;
    // The same, when its elements carry the tree's numbers: what leads from a
    // node to its box (else no element is found, after a walk of them all).
    const WebDocument* numberedInStep() const { return numbered ? inStep() : nullptr; }
    // A change of the tree is laid out in a later turn when anything drawn
    // can show it; else only for whoever reads the page itself.
    void changed(bool unseen);
    // A node outside the document (made, or taken out, and not put back)
    // changes nothing of the page, drawn or not.
    template <typename Change>
    void changeContent(DomNode& node, Change change) {
        if (!tree().inTree(node)) return change();
        const bool unseen = reach.contentUnseen(node, numberedInStep());
        change();
        changed(unseen && reach.contentUnseen(node, numberedInStep()));
    }
    void changeAttribute(DomNode& node, const std::string& name, const std::function<void()>& change);
    // The title lives in the tree (or waits for it), and the page as laid out takes it in place.
    void retitle(const std::string& text);

    // The page as laid out, or with whole what nothing draws too (the
    // app's view of it), carries the tree's numbers and what changed: the
    // page as it stands is numbered in place while nothing drawn changed,
    // and laid out again only when something did or its elements are not
    // the tree's.  Once numbered, it is laid out again only for a change.
    void number(bool whole);
    bool numberShown(WebDocument& page);
    // The page laid out from the tree, so that its points lead to elements.
    void layOutTree();
    void place(std::string page);
    // A large page's tree (tens of thousands of elements) is written out a
    // piece at a time while the turn's bound lasts, the rest among the large
    // pages' work in later turns; the page stays dirty meanwhile, so a read
    // lays it out at once.  What changes meanwhile is taken in: the write
    // starts again.
    void writeInPieces();
    void writeOn();
    // After an entry the page is laid out in a later turn, so that the
    // entry's turn holds only its scripts; entries before then share that
    // one layout, and a read of the page meanwhile lays it out at once.
    void layOutLater();
    // A large page's change waits while the view parses the one before
    // (the view asks again once that is shown), so that the tree is written
    // out once for all the changes made meanwhile.
    void layOutStale(bool whole);

    void stop(const char* why);
    void earn();
    // A load the page's scripts start on their own: refused past the view's
    // bound; else the page's script time goes on in the page it loads.
    bool startsLoad(WebView& view, const std::string& target);
    // A page its view's scripts loaded on their own goes on with their
    // script time; one the person or the app loaded starts afresh.
    void takeLoadBudget(WebView& view);

    void reportException(const std::string& prefix = {});

    // One entry into the page's scripts under the limits; false when it
    // threw or was stopped (error says why).
    template <typename Body>
    bool enter(Body&& body, std::string* error = nullptr) {
        using Called = std::remove_reference_t<Body>;
        return enterWith([](void* called) -> bool { return (*static_cast<Called*>(called))(); }, &body, error);
    }
    bool enterWith(bool (*call)(void*), void* body, std::string* error);

    // The page's promise jobs, run once the entry's scripts are done, in the
    // entry's turn (its time and memory): those they queue too, until none is
    // left.  Jobs that run past the entry's time are dropped with a log line
    // and the page goes on, as after a script stopped there; past the page's
    // budget or memory it stops (false, with the turn's reason).  Then each
    // promise left rejected with no handler is told as an uncaught error,
    // within the entry's time too: those left when it is up are dropped.
    bool runJobs(const ScriptRuntime::Turn& turn, double seconds);

    // The one bound on what the compilers are handed at once, whichever way
    // it comes (CodeWays.h names them all): past it the code is refused with
    // a log line before the compiler starts.
    bool compiles(CodeWay way, std::size_t units);
    // Code from one of kit's own ways in, run in the page; refused code
    // throws, as code a script builds does.
    bool run(CodeWay way, const std::string& code, const std::string& file, unsigned line, JS::MutableHandleValue out);
    bool callHook(const char* name, const JS::HandleValueArray& args, JS::MutableHandleValue out);

    bool open();
    // The page's world, made when something first runs in it (its own
    // scripts, a "javascript:" address, a handler attribute tapped, the
    // app's script): a page without scripts makes none.  False when it
    // cannot run (stopped, or not made).
    bool world();
    bool opened = false;
    bool scriptsDone = false;  // the page's own scripts ran and it was told it loaded
    // Moves within the page (from, to, step) before its world was made, told to it once it is.
    std::vector<std::tuple<std::string, std::string, int>> moves;
    void published(const std::string& name);
    void moved(const std::string& oldUrl, const std::string& newUrl, int step);
    // The page's scripts from the given one on.  compiled: the code units
    // the compiler took in this turn before it, since began (thread time).
    void runPageScripts(std::size_t from, std::size_t compiled = 0, std::optional<double> began = {});
    // The external script at `index` fetched (or not): run, then those after it.
    void runFetchedScript(std::size_t index, const std::string& src, int status, const std::string& code);
    // The page's scripts hold its load no longer.
    void release() {
        if (layoutPosted || deferred || writing) return;  // the load finishes once what they changed is laid out
        if (auto fn = std::exchange(ran, nullptr)) fn();
    }
    std::function<void()> ran;
    std::function<void()> timerCall(int id);
    void fireTimer(int id);
    void request(int id, const std::string& method, const std::string& target, const std::string& body,
                 const std::string& headers);
    // Replies reach the page's scripts together, in one entry, after the turn that had them.
    void reply(int id, int status, std::string text);
    void startWaiting();
    // A request to the page's own host, the only one its scripts may reach;
    // done hears the status and body (status 0 when refused or failed).
    // Returns the transfer, 0 when none started.
    std::uint64_t fetchOwn(const std::string& method, const std::string& target, const std::string& body,
                           const std::string& headers, std::size_t maxBytes, std::function<void(int, std::string)> done);
    std::uint64_t scriptFetch = 0;  // the external script being fetched

    std::vector<PageScriptSource> scripts;  // the page's own, in document order
};

// The thread's live pages, which share one script budget.
std::set<const PageScript::Impl*>& livePages();
// The page whose global this is, or whose script runs on cx (nullptr for none).
PageScript::Impl* pageOfGlobal(JSObject* global);
PageScript::Impl* pageOf(JSContext* cx);
// The world's script run in the page's global: its core (slot 0), or the
// piece of the platform at slot - 1; out: what it evaluates to.
bool runWorldScript(JSContext* cx, std::size_t slot, JS::MutableHandleValue out);
// Whether code may hold a generator or an async function, whose kinds must
// be guarded before it is compiled.
bool mayHoldFunctionKinds(std::string_view code);
// The pieces of worlds made on this thread so far.
std::size_t& pagePiecesMade();

// The natives of the world's core, by the interface they serve (each
// ended by JS_FS_END).
extern const JSFunctionSpec kPageDocumentNatives[];
extern const JSFunctionSpec kPageWindowNatives[];
extern const JSFunctionSpec kPageBridgeNatives[];
extern const JSFunctionSpec kPageGuardNatives[];

// A native of the world's core: its body takes the page; a page gone or
// stopped answers undefined.
#define PAGE_NATIVE(name)                                                                   \
    bool name##Body(JSContext* cx, JS::CallArgs& args, PageScript::Impl& page);              \
    bool name(JSContext* cx, unsigned argc, JS::Value* vp) {                                 \
        JS::CallArgs args = JS::CallArgsFromVp(argc, vp);                                    \
        args.rval().setUndefined();                                                          \
        PageScript::Impl* page = pageOf(cx);                                                 \
        if (!page || page->stopped) return true;                                             \
        return name##Body(cx, args, *page) && !page->runtime.stopping();                     \
    }                                                                                        \
    bool name##Body([[maybe_unused]] JSContext* cx, JS::CallArgs& args, PageScript::Impl& page)

}  // namespace kit
