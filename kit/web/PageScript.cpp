#include "kit/web/PageScript.h"

#include "kit/web/EngineApi.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Dispatch.h"
#include "kit/foundation/HtmlText.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/LoopTurn.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/OneLine.h"
#include "kit/foundation/Text.h"
#include "kit/net/HttpClient.h"
#include "kit/net/WebAddress.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/WebDocument.h"
#include "kit/ui/WebHandOver.h"
#include "kit/ui/WebView.h"
#include "kit/web/ChangeReach.h"
#include "kit/web/CodeWays.h"
#include "kit/web/HttpWebFetcher.h"
#include "kit/web/PageContext.h"
#include "kit/web/PageLog.h"
#include "kit/web/PageNodes.h"
#include "kit/web/PagePlatform.h"
#include "kit/web/PageScriptPrelude.h"
#include "kit/web/PageScriptSources.h"
#include "kit/web/PageValues.h"
#include "kit/web/RequestHeaderRule.h"
#include "kit/web/ScriptRuntime.h"
#include "kit/web/WebDom.h"

namespace kit {

namespace {

constexpr std::size_t kMaxRequestBytes = 8u * 1024 * 1024;
// HTML and text a script writes are bounded as a loaded page is.
constexpr std::size_t kMaxHtmlBytes = HttpWebFetcher::kMaxPageBytes;
// A tree of this many nodes or more goes off the loop's thread with its page.
constexpr std::size_t kLargeTree = 4096;
constexpr std::size_t kMaxScriptBytes = 2u * 1024 * 1024;
// A repeating timer fires no more often than this, as in browsers.
constexpr double kMinInterval = 0.004;

constexpr const char* kPreludeFile = "kit:page";

// Whether code may hold a generator or an async function: each is written
// with a "*" or the word async, neither of which an escape may spell.
template <typename Char>
bool mayHoldFunctionKinds(const Char* code, std::size_t length) {
    constexpr std::string_view kAsync = "async";
    for (std::size_t i = 0; i < length; ++i) {
        if (code[i] == '*') return true;
        if (code[i] == 'a' && length - i >= kAsync.size() &&
            std::equal(kAsync.begin(), kAsync.end(), code + i, [](char a, Char c) { return Char(a) == c; })) {
            return true;
        }
    }
    return false;
}

bool mayHoldFunctionKinds(std::string_view code) { return mayHoldFunctionKinds(code.data(), code.size()); }

bool mayHoldFunctionKinds(JSContext* cx, JSString* code) {
    JSLinearString* linear = JS_EnsureLinearString(cx, code);
    if (!linear) return true;
    JS::AutoCheckCannotGC nogc;
    const std::size_t length = JS::GetLinearStringLength(linear);
    return JS::LinearStringHasLatin1Chars(linear) ? mayHoldFunctionKinds(JS::GetLatin1LinearStringChars(nogc, linear), length)
                                                  : mayHoldFunctionKinds(JS::GetTwoByteLinearStringChars(nogc, linear), length);
}

// The page's world, and each piece of it made on first use, compiled once
// per thread (a stencil belongs to the thread's engine) and instantiated
// into each page's global: the world's core (slot 0) into every page, a
// piece (slot 1 + its place among the pieces) into a page that uses it.
JS::Stencil* worldStencil(JSContext* cx, std::size_t slot) {
    thread_local std::vector<RefPtr<JS::Stencil>> stencils;
    if (stencils.size() <= slot) stencils.resize(slot + 1);
    RefPtr<JS::Stencil>& stencil = stencils[slot];
    if (!stencil) {
        JS::CompileOptions options(cx);
        options.setFileAndLine(kPreludeFile, 1);
        // Its functions are compiled whole once, off the thread, into the
        // engine's cache, from which a page takes those it runs: a page no
        // longer parses a function again, nor makes the scripts of the many
        // it never runs.
        options.setEagerDelazificationStrategy(JS::DelazificationOption::ConcurrentDepthFirst);
        const std::string code = slot ? pagePieceScript(pagePieces()[slot - 1]) : pageScriptPrelude();
        JS::SourceText<mozilla::Utf8Unit> source;
        if (!source.init(cx, code.data(), code.size(), JS::SourceOwnership::Borrowed)) return nullptr;
        stencil = JS::CompileGlobalScriptToStencil(cx, options, source);
    }
    return stencil.get();
}

// The world's script run in the page's global; out: what it evaluates to.
bool runWorldScript(JSContext* cx, std::size_t slot, JS::MutableHandleValue out) {
    JS::Stencil* stencil = worldStencil(cx, slot);
    if (!stencil) return false;
    JS::CompileOptions options(cx);
    options.setFileAndLine(kPreludeFile, 1);
    JS::RootedScript script(cx, JS::InstantiateGlobalStencil(cx, JS::InstantiateOptions(options), stencil));
    return script && JS_ExecuteScript(cx, script, out);
}

// The zone the thread's pages share: a zone of their own would cost each
// page more than the rest of its start (the engine sets up and protects code
// pages per zone).  Each page still has its own compartment and global, so
// pages reach nothing of one another.
JSObject* pageZone(JSContext* cx) {
    static const JSClass anchorClass = {"anchor", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};
    thread_local std::unique_ptr<JS::PersistentRootedObject> anchor;
    if (!anchor) {
        JS::RealmOptions options;
        JSObject* made = JS_NewGlobalObject(cx, &anchorClass, nullptr, JS::FireOnNewGlobalHook, options);
        if (!made) return nullptr;
        anchor = std::make_unique<JS::PersistentRootedObject>(cx, made);
    }
    return *anchor;
}

// The thread's live pages, which share one script budget.  Kept for the
// thread's life and beyond, as the engine is: pages dropped late still find it.
std::set<const PageScript::Impl*>& livePages() {
    thread_local auto* pages = new std::set<const PageScript::Impl*>();
    return *pages;
}

// What a view's pages hand on to the pages their scripts load on their own:
// the script time left (the budget goes on over such loads), and when the
// loads their scripts started were.  Kept as the live pages are.
struct ScriptLoads {
    std::optional<std::pair<double, double>> budget;  // credit, and when it last earned
    std::deque<double> times;
};
std::map<std::weak_ptr<View>, ScriptLoads, std::owner_less<>>& scriptLoads() {
    thread_local auto* loads = new std::map<std::weak_ptr<View>, ScriptLoads, std::owner_less<>>();
    return *loads;
}

// The code units of UTF-8 text in the engine's strings (UTF-16): one for
// each character, two for one past the first plane.
std::size_t utf16Length(const std::string& text) {
    std::size_t units = 0;
    for (const unsigned char c : text) units += (c & 0xC0) != 0x80 ? 1 + (c >= 0xF0) : 0;
    return units;
}

// The error a kit entry throws when its code is refused, as the page's world
// throws for the code a script builds.
const JSErrorFormatString kTooLong = {"JSMSG_KIT_TOO_LONG", "The code for {0} is longer than a page may build", 1, JSEXN_RANGEERR};
const JSErrorFormatString* tooLongError(void*, const unsigned) { return &kTooLong; }

std::string hostOf(const std::string& url) {
    auto a = WebAddress::parse(url);
    if (!a) return {};
    std::string host = text::toLower(a->host);
    return host.substr(0, host.find_first_of("?#"));
}

}  // namespace

struct PageScript::Impl final : PageContext {
    std::weak_ptr<WebView> view;
    std::string url;
    PageScriptLimits limits;
    std::shared_ptr<const std::set<std::string>> bridgeHosts;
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
    void settle(int token, Value result, const std::string& error) {
        auto it = evaluations.find(token);
        if (it == evaluations.end()) return;
        auto done = std::move(it->second);
        evaluations.erase(it);
        done(result, error);
    }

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
    std::shared_ptr<WebDocument> laidOutPage() override {
        auto v = viewPtr();
        if (!v) return nullptr;
        number(true);
        // Not laid out within the entry's time: the entry stops there.
        return v->replacingPage() ? nullptr : v->document();
    }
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
    bool unguarded() {
        JS_ClearPendingException(cx);
        stop("its world could not be guarded");
        return false;
    }
    void laterInPage(std::function<void()> work) override {
        inTurn([self = this, work = std::move(work)] {
            if (!self->stopped) work();
        });
    }
    // Whatever enters the page's scripts from the loop (its scripts in turn,
    // replies, navigations) shares the turn's bound with every other page's,
    // and waits for a later turn once it is used up; not after the page went.
    void inTurn(std::function<void()> work) {
        std::weak_ptr<bool> live = alive;
        RunLoop::main().postInTurn([live, work = std::move(work)] {
            if (!live.expired()) work();
        });
    }
    bool scriptLoad(const std::string& target) override {
        auto v = viewPtr();
        return v && startsLoad(*v, target);
    }
    bool bridged() const { return bridgeHosts && bridgeHosts->count(hostOf(url)) > 0; }
    void refused(const char* kind, const std::string& what) { refuse(kind, what + " (not a page of the app's hosts)"); }
    // Logged the first time only: a page refused thousands of times says so once.
    void refuse(const std::string& kind, const std::string& what) { pageLog.refuse(kind, what); }
    bool onScreen() const {
        auto v = viewPtr();
        return v && v->window() && v->isVisible();
    }
    double weight() const { return onScreen() ? 1.0 : limits.offScreenWeight; }
    // The page's part of the thread's budget.
    double part() const {
        double all = 0;
        for (const Impl* page : livePages()) all += page->weight();
        const double own = weight();
        return livePages().count(this) && all > 0 ? own / all : 1.0;
    }

    // Timers and requests end with the page: their callbacks never run.
    void endWork() {
        livePages().erase(this);
        if (global) runtime.dropJobs(global);
        for (auto& [id, slot] : timers) RunLoop::main().cancel(slot.id);
        timers.clear();
        for (auto& [id, transfer] : inFlight) HttpClient::cancel(transfer);
        inFlight.clear();
        if (scriptFetch) HttpClient::cancel(scriptFetch);
        scriptFetch = 0;
        waitingRequests.clear();
        replies.clear();
        navigation.reset();
        // The app's scripts waiting for a promise hear that it never will settle.
        for (auto& [token, done] : std::exchange(evaluations, {})) {
            done(Value(), stopped && !left ? "the page's scripts were stopped" : "the page went before the promise settled");
        }
        pageLog.end();
    }

    // Built by the app for the script that first reaches for it, out of the
    // script's time and memory (a large page's is built before its scripts run).
    WebDom& tree() {
        if (!dom) {
            auto v = viewPtr();
            untimed += runtime.outsideTurn([&] { adopt(std::make_unique<WebDom>(v ? v->html() : std::string())); });
        }
        return *dom;
    }
    void adopt(std::unique_ptr<WebDom> built) {
        dom = std::move(built);
        if (auto t = std::exchange(title, std::nullopt)) dom->setTitle(*t);
    }

    // The page as laid out, while it is in step with the tree in all that is drawn.
    const WebDocument* inStep() const {
        auto v = viewPtr();
        return v && !dirty && !v->replacingPage() ? v->shownDocument().get() : nullptr;
    }
    // The same, when its elements carry the tree's numbers: what leads from a
    // node to its box (else no element is found, after a walk of them all).
    const WebDocument* numberedInStep() const { return numbered ? inStep() : nullptr; }
    // A change of the tree is laid out in a later turn when anything drawn
    // can show it; else only for whoever reads the page itself.
    void changed(bool unseen) {
        if (unseen) {
            unshown = true;
            return;
        }
        dirty = true;
        reach.forget();
    }
    // A node outside the document (made, or taken out, and not put back)
    // changes nothing of the page, drawn or not.
    template <typename Change>
    void changeContent(DomNode& node, Change change) {
        if (!tree().inTree(node)) return change();
        const bool unseen = reach.contentUnseen(node, numberedInStep());
        change();
        changed(unseen && reach.contentUnseen(node, numberedInStep()));
    }
    void changeAttribute(DomNode& node, const std::string& name, const std::function<void()>& change) {
        if (!tree().inTree(node)) return change();
        const bool unseen = reach.attributeUnseen(tree(), node, name, numberedInStep());
        change();
        changed(unseen);
    }
    // The title lives in the tree (or waits for it), and the page as laid out takes it in place.
    void retitle(const std::string& text) {
        auto v = viewPtr();
        std::string before = v && v->shownDocument() ? v->shownDocument()->title() : "";
        if (dom) before = dom->title();
        if (!dom && title) before = *title;
        if (reach.titleUnseen(before, text, inStep())) {
            if (dom) dom->setTitle(text);
            else title = text;
        } else {
            tree().setTitle(text);
            changed(false);
        }
        if (v) v->setTitle(text);
    }

    // The page as laid out, or with whole what nothing draws too (the
    // app's view of it), carries the tree's numbers and what changed: the
    // page as it stands is numbered in place while nothing drawn changed,
    // and laid out again only when something did or its elements are not
    // the tree's.  Once numbered, it is laid out again only for a change.
    void number(bool whole) {
        auto v = viewPtr();
        if (!v) return;
        // Reading it lays out what changed, when it can be now.
        const auto& page = whole ? v->document() : v->shownDocument();
        if (!page || (numbered && !dirty)) return;
        if (!dirty && numberShown(*page)) return;
        layOutTree();
    }
    bool numberShown(WebDocument& page) {
        auto v = viewPtr();
        if (!v || v->replacingPage()) return false;
        std::vector<WebDocument::ElementMark> marks;
        marks.reserve(tree().size());
        std::vector<std::pair<const DomNode*, int>> todo{{tree().root(), 0}};
        while (!todo.empty()) {
            auto [node, depth] = todo.back();
            todo.pop_back();
            if (node->kind != DomNode::Kind::Element) continue;
            marks.push_back({node->tag, depth, std::to_string(node->number)});
            for (auto c = node->children.rbegin(); c != node->children.rend(); ++c) todo.emplace_back(c->get(), depth + 1);
        }
        numbered = page.markElements(WebDom::kNumberAttribute, marks);
        return numbered;
    }

    // The page laid out from the tree, so that its points lead to elements.
    void layOutTree() {
        if (viewPtr()) place(tree().layoutHTML());
    }
    void place(std::string page) {
        auto v = viewPtr();
        if (!v) return;
        numbered = true;
        dirty = false;
        unshown = false;
        // Written piece by piece within the bounds, a page could still grow past what a loaded one may be.
        if (page.size() > 2 * kMaxHtmlBytes) return stop("its page grew past what a page may hold");
        v->replacePage(std::move(page));
    }
    // A large page's tree (tens of thousands of elements) is written out a
    // piece at a time while the turn's bound lasts, the rest among the large
    // pages' work in later turns; the page stays dirty meanwhile, so a read
    // lays it out at once.  What changes meanwhile is taken in: the write
    // starts again.
    void writeInPieces() {
        if (writing) return;
        writing = tree().beginLayoutHTML();
        writeOn();
    }
    void writeOn() {
        if (!writing) return;
        if (stopped || !dirty || !viewPtr()) {
            writing.reset();
            return release();
        }
        auto page = tree().writeLayoutHTML(*writing, [] { return LoopTurn::timeLeft(); });
        if (!page) {
            std::weak_ptr<bool> alive = this->alive;
            WebHandOver::inTurn([this, alive] {
                if (!alive.expired()) writeOn();
            });
            return;
        }
        writing.reset();
        place(std::move(*page));
        release();
    }

    // After an entry the page is laid out in a later turn, so that the
    // entry's turn holds only its scripts; entries before then share that
    // one layout, and a read of the page meanwhile lays it out at once.
    void layOutLater() {
        if (layoutPosted) return;
        layoutPosted = true;
        std::weak_ptr<bool> alive = this->alive;
        auto layOut = [this, alive] {
            if (alive.expired()) return;
            layoutPosted = false;
            layOutStale(false);
            // In place when the page as shown has the tree's elements; written out only when it has not.
            if (std::exchange(numberLater, false) && !dirty && !stopped) number(false);
            release();
        };
        // A large page's tree is written out in a turn of its own among the large pages' work.
        auto v = viewPtr();
        if (v && v->html().size() >= WebView::kParseAheadBytes) return WebHandOver::inTurn(std::move(layOut));
        RunLoop::main().postLater(std::move(layOut));
    }
    // A large page's change waits while the view parses the one before
    // (the view asks again once that is shown), so that the tree is written
    // out once for all the changes made meanwhile.
    void layOutStale(bool whole) {
        const bool stale = (dirty || (whole && unshown)) && !stopped;
        auto v = viewPtr();
        if (stale && !whole && v && v->replacingPage()) {
            deferred = true;
            return;
        }
        if (stale && !whole && v && v->html().size() >= WebView::kParseAheadBytes) {
            writeInPieces();
        } else if (stale) {
            layOutTree();
        }
        if (!std::exchange(deferred, false)) return;
        std::weak_ptr<bool> alive = this->alive;
        RunLoop::main().postLater([this, alive] {
            if (!alive.expired()) release();
        });
    }

    void stop(const char* why) {
        if (stopped) return;
        stopped = true;
        pageLog.lastLine(std::string(": scripts stopped, ") + why);
        endWork();
    }

    void earn() {
        const double now = Clock::now();
        const double share = part();
        credit = std::min(limits.budgetSeconds * share,
                          credit + limits.budgetShare * share * std::max(0.0, now - creditAt));
        creditAt = now;
    }

    // A load the page's scripts start on their own: refused past the view's
    // bound; else the page's script time goes on in the page it loads.
    bool startsLoad(WebView& view, const std::string& target) {
        ScriptLoads& loads = scriptLoads()[view.weak_from_this()];
        const double now = Clock::now();
        while (!loads.times.empty() && loads.times.front() <= now - limits.scriptLoadSeconds) loads.times.pop_front();
        if (loads.times.size() >= limits.maxScriptLoads) {
            char window[32];
            std::snprintf(window, sizeof window, "%g", limits.scriptLoadSeconds);
            refuse("load", "a load of " + text::bytePrefix(target, 200) + " (its scripts started " + std::to_string(loads.times.size()) +
                               " loads within " + window + " seconds)");
            return false;
        }
        loads.times.push_back(now);
        earn();
        loads.budget = {credit, creditAt};
        return true;
    }

    void reportException(const std::string& prefix = {}) {
        // Past what the page may log an error is only counted: made into a
        // line, a long one would cost its copy all the same.
        if (!JS_IsThrowingOutOfMemory(cx) && !pageLog.admits()) {
            JS_ClearPendingException(cx);
            return pageLog.leaveOut();
        }
        JS::ExceptionStack stack(cx);
        if (!JS::StealPendingExceptionStack(cx, &stack)) return;
        // Of a long string thrown only what a line keeps is copied.
        JS::RootedValue thrown(cx, stack.exception());
        std::size_t cutOff = 0;
        if (thrown.isString() && JS_GetStringLength(thrown.toString()) > PageLog::kLineLength) {
            JS::RootedString whole(cx, thrown.toString());
            if (JSString* start = JS_NewDependentString(cx, whole, 0, PageLog::kLineLength)) {
                cutOff = JS_GetStringLength(whole) - PageLog::kLineLength;
                thrown.setString(start);
            } else {
                JS_ClearPendingException(cx);
            }
        }
        JS::RootedObject frames(cx, stack.stack());
        const JS::ExceptionStack taken(cx, thrown, frames);
        JS::ErrorReportBuilder report(cx);
        std::string message = "uncaught exception";
        unsigned line = 0;
        if (report.init(cx, taken, JS::ErrorReportBuilder::NoSideEffects)) {
            if (report.toStringResult()) message = report.toStringResult().c_str();
            if (report.report()) line = report.report()->lineno;
        }
        JS_ClearPendingException(cx);
        if (message.find("out of memory") != std::string::npos) return stop("it went over its memory limit");
        message = prefix + wholeErrorText(cx, thrown, message);
        pageLog.line(" line " + std::to_string(line) + ": " + message, cutOff);
        // What the app's handler hears is bounded and kept to one line as
        // the page's line is: the app may log it as a line of its own.
        if (auto v = viewPtr(); v && v->scriptErrorHandler) {
            v->scriptErrorHandler(text::oneLine(PageLog::cut(message, cutOff)) + " (line " + std::to_string(line) + ")");
        }
    }

    // One entry into the page's scripts under the limits; false when it
    // threw or was stopped (error says why).
    template <typename Body>
    bool enter(Body body, std::string* error = nullptr) {
        if (stopped || !global) {
            if (error) *error = "the page's scripts were stopped";
            return false;
        }
        auto keep = alive;
        auto viewKeep = viewPtr();
        bool ok = false;
        const bool first = depth == 0;
        double seconds = limits.seconds;
        if (first) {
            earn();
            if (credit <= 0) {
                stop("it used up its script time");
                if (error) *error = "the page's scripts were stopped";
                return false;
            }
            seconds = std::min(seconds, credit);
        }
        const double began = ScriptRuntime::threadSeconds();
        if (first) untimed = 0;
        // A layout the entry needs at once (a read of its page) counts toward its time, and ends with it.
        struct Bound {
            std::shared_ptr<WebView> view;
            ~Bound() {
                if (view) view->setLayoutBound(nullptr);
            }
        } bound{first ? viewKeep : nullptr};
        if (bound.view) bound.view->setLayoutBound([this](double took) {
            untimed -= took;
            return runtime.chargeTurn(took);
        });
        {
            ScriptRuntime::Turn turn(runtime, seconds, limits.memoryGrowth);
            JSAutoRealm realm(cx, global);
            ++depth;
            ok = body();
            bool reported = false;
            if (first && *keep && !stopped && turn.stop() == ScriptRuntime::Stop::None) {
                // A script that threw has its error told before its jobs run, as browsers do.
                if (!ok && JS_IsExceptionPending(cx)) {
                    reportException();
                    reported = true;
                }
                if (!stopped && !runJobs(turn, seconds)) ok = false;
            }
            --depth;
            if (!*keep) return false;  // the page went while its script ran
            if (first) credit -= ScriptRuntime::threadSeconds() - began - untimed;
            if (!ok) {
                if (reported) {
                } else if (turn.stop() == ScriptRuntime::Stop::Time) {
                    JS_ClearPendingException(cx);
                    stop(seconds < limits.seconds ? "it used up its script time" : "it ran past its time limit");
                } else if (turn.stop() == ScriptRuntime::Stop::Memory) {
                    JS_ClearPendingException(cx);
                    stop("it went over its memory limit");
                } else if (JS_IsExceptionPending(cx)) {
                    reportException();
                } else {
                    stop("it went over its memory limit");
                }
                if (error) *error = stopped ? "the page's scripts were stopped" : "the script threw an error";
            }
            // Natives run to their end: what they took counts all the same.
            if (first && credit <= 0) stop("it used up its script time");
            if (!turn.outermost()) return ok;
        }
        if (stopped) {
            global = nullptr;
            hooks = nullptr;
            JS_GC(cx);
            // Its tree is freed, and what the page took given back to the
            // system, off the loop's thread: for a large page either held
            // the stopping turn a tenth of a second or more.
            WebHandOver::release(std::shared_ptr<WebDom>(std::move(dom)));
        }
        if ((dirty || numberLater) && !stopped) layOutLater();
        return ok;
    }

    // The page's promise jobs, run once the entry's scripts are done, in the
    // entry's turn (its time and memory): those they queue too, until none is
    // left.  Jobs that run past the entry's time are dropped with a log line
    // and the page goes on, as after a script stopped there; past the page's
    // budget or memory it stops (false, with the turn's reason).  Then each
    // promise left rejected with no handler is told as an uncaught error,
    // within the entry's time too: those left when it is up are dropped.
    bool runJobs(const ScriptRuntime::Turn& turn, double seconds) {
        while (!runtime.runJobs(global)) {
            if (JS_IsExceptionPending(cx)) {
                reportException();
                if (stopped) return true;
                continue;
            }
            if (turn.stop() != ScriptRuntime::Stop::Time || seconds < limits.seconds) return false;
            runtime.dropJobs(global);
            pageLog.line(": dropped its promise jobs, they ran past its time limit");
            return true;
        }
        JS::RootedObject promise(cx);
        while (!stopped && (promise = runtime.takeRejection(global))) {
            if (turn.timeUp()) {
                std::size_t left = 1;
                while (runtime.takeRejection(global)) ++left;
                pageLog.line(": dropped " + std::to_string(left) +
                             " reports of unhandled rejections, they ran past its time limit");
                break;
            }
            JS::RootedValue reason(cx, JS::GetPromiseResult(promise));
            JS_SetPendingException(cx, reason, JS::ExceptionStackBehavior::DoNotCapture);
            reportException("uncaught (in promise) ");
        }
        return true;
    }

    // The one bound on what the compilers are handed at once, whichever way
    // it comes (CodeWays.h names them all): past it the code is refused with
    // a log line before the compiler starts.
    bool compiles(CodeWay way, std::size_t units) {
        if (units <= limits.maxCodeLength) return true;
        const CodeWayName& named = codeWayOf(way);
        const std::string what = std::string(named.name) + " " + std::string(named.what);
        refuse(what, what + " of " + std::to_string(units) + " " + std::string(named.units) + " (the compiler takes at most " +
                         std::to_string(limits.maxCodeLength) + " at once)");
        return false;
    }

    // Code from one of kit's own ways in, run in the page; refused code
    // throws, as code a script builds does.
    bool run(CodeWay way, const std::string& code, const std::string& file, unsigned line, JS::MutableHandleValue out) {
        if (!compiles(way, utf16Length(code))) {
            const std::string name(codeWayOf(way).name);
            JS_ReportErrorNumberUTF8(cx, tooLongError, nullptr, 0, name.c_str());
            return false;
        }
        if (mayHoldFunctionKinds(code) && !guardedFunctions()) return false;
        JS::CompileOptions options(cx);
        options.setFileAndLine(file.c_str(), line);
        JS::SourceText<mozilla::Utf8Unit> source;
        if (!source.init(cx, code.data(), code.size(), JS::SourceOwnership::Borrowed)) return false;
        return JS::Evaluate(cx, options, source, out);
    }

    bool callHook(const char* name, const JS::HandleValueArray& args, JS::MutableHandleValue out) {
        if (!hooks) return true;
        JS::RootedObject h(cx, hooks);
        return JS_CallFunctionName(cx, h, name, args, out);
    }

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
    void published(const std::string& name) {
        enter([&] {
            JS::RootedValueArray<1> argv(cx);
            if (!setString(cx, argv[0], name)) return false;
            JS::RootedValue ignored(cx);
            return callHook("publish", argv, &ignored);
        });
    }
    void moved(const std::string& oldUrl, const std::string& newUrl, int step) {
        enter([&] {
            JS::RootedValueArray<3> argv(cx);
            if (!setString(cx, argv[0], oldUrl) || !setString(cx, argv[1], newUrl)) return false;
            argv[2].setInt32(step);
            JS::RootedValue ignored(cx);
            return callHook("moved", argv, &ignored);
        });
    }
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

namespace {

PageScript::Impl* pageOfGlobal(JSObject* global) {
    JS::Value slot = JS::GetReservedSlot(global, 0);
    return slot.isUndefined() ? nullptr : static_cast<PageScript::Impl*>(slot.toPrivate());
}

PageScript::Impl* pageOf(JSContext* cx) {
    JSObject* global = JS::CurrentGlobalOrNull(cx);
    return global ? pageOfGlobal(global) : nullptr;
}

}  // namespace

PageContext* PageContext::of(JSContext* cx) {
    PageScript::Impl* page = pageOf(cx);
    return page && !page->stopped ? page : nullptr;
}

namespace {

// Natives take the page first; a page gone or stopped answers undefined.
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

DomNode* elementArg(JSContext* cx, JS::CallArgs& args, PageScript::Impl& page) {
    return page.tree().node(integer(cx, args.get(0)));
}

PAGE_NATIVE(nRoot) {
    WebDom& dom = page.tree();
    std::vector<double> ids{double(dom.root()->number), double(dom.head() ? dom.head()->number : 0),
                            double(dom.body() ? dom.body()->number : 0)};
    return setNumbers(cx, args.rval(), ids);
}

PAGE_NATIVE(nById) {
    DomNode* n = page.tree().byId(str(cx, args.get(0)));
    args.rval().setInt32(n ? n->number : 0);
    return true;
}

PAGE_NATIVE(nSelect) {
    WebDom& dom = page.tree();
    const int root = integer(cx, args.get(0));
    DomNode* from = root ? dom.node(root) : dom.root();
    if (!from) return setNumbers(cx, args.rval(), {});
    auto found = dom.select(*from, str(cx, args.get(1)), JS::ToBoolean(args.get(2)));
    if (!found) {
        args.rval().setNull();
        return true;
    }
    std::vector<double> ids;
    for (DomNode* n : *found) ids.push_back(n->number);
    return setNumbers(cx, args.rval(), ids);
}

PAGE_NATIVE(nTag) {
    DomNode* n = elementArg(cx, args, page);
    return setString(cx, args.rval(), n ? n->tag : "");
}

PAGE_NATIVE(nAttrs) {
    DomNode* n = elementArg(cx, args, page);
    if (!n) return true;
    JS::RootedObject array(cx, JS::NewArrayObject(cx, n->attributes.size()));
    if (!array) return false;
    JS::RootedValue item(cx);
    for (std::size_t i = 0; i < n->attributes.size(); ++i) {
        if (!setStrings(cx, &item, {n->attributes[i].first, n->attributes[i].second})) return false;
        if (!JS_SetElement(cx, array, static_cast<uint32_t>(i), item)) return false;
    }
    args.rval().setObject(*array);
    return true;
}

PAGE_NATIVE(nAttr) {
    DomNode* n = elementArg(cx, args, page);
    const std::string* v = n ? n->attribute(text::toLower(str(cx, args.get(1)))) : nullptr;
    if (!v) {
        args.rval().setNull();
        return true;
    }
    return setString(cx, args.rval(), *v);
}

PAGE_NATIVE(nSetAttr) {
    if (DomNode* n = elementArg(cx, args, page)) {
        auto name = boundedStr(cx, args.get(1), 1000);
        auto value = pageText(cx, args.get(2), page, "attribute");
        if (!name || !value) return true;
        page.changeAttribute(*n, *name, [&] { page.tree().setAttribute(*n, *name, *value); });
    }
    return true;
}

PAGE_NATIVE(nRemoveAttr) {
    if (DomNode* n = elementArg(cx, args, page)) {
        const std::string name = str(cx, args.get(1));
        page.changeAttribute(*n, name, [&] { page.tree().removeAttribute(*n, name); });
    }
    return true;
}

PAGE_NATIVE(nParent) {
    DomNode* n = elementArg(cx, args, page);
    args.rval().setInt32(n && n->parent ? n->parent->number : 0);
    return true;
}

PAGE_NATIVE(nChildren) {
    std::vector<double> ids;
    if (DomNode* n = elementArg(cx, args, page)) {
        for (auto& c : n->children) {
            if (c->kind == DomNode::Kind::Element) ids.push_back(c->number);
        }
    }
    return setNumbers(cx, args.rval(), ids);
}

PAGE_NATIVE(nText) {
    DomNode* n = elementArg(cx, args, page);
    if (!n) return setString(cx, args.rval(), "");
    return setString(cx, args.rval(), JS::ToBoolean(args.get(1)) ? WebDom::innerText(*n) : WebDom::textContent(*n));
}

PAGE_NATIVE(nSetText) {
    if (DomNode* n = elementArg(cx, args, page)) {
        auto text = pageText(cx, args.get(1), page, "text");
        if (!text) return true;
        page.changeContent(*n, [&] { page.tree().setText(*n, *text); });
    }
    return true;
}

PAGE_NATIVE(nHtml) {
    DomNode* n = elementArg(cx, args, page);
    if (!n) return setString(cx, args.rval(), "");
    return setString(cx, args.rval(), JS::ToBoolean(args.get(1)) ? page.tree().outerHTML(*n) : page.tree().innerHTML(*n));
}

PAGE_NATIVE(nSetHtml) {
    DomNode* n = elementArg(cx, args, page);
    if (!n) return true;
    auto html = scriptHtml(cx, args.get(1), page);
    if (!html) return true;
    page.changeContent(*n, [&] { page.tree().setInnerHTML(*n, *html); });
    return true;
}

PAGE_NATIVE(nFrame) {
    DomNode* n = elementArg(cx, args, page);
    auto v = page.viewPtr();
    if (!n || !v || !v->shownDocument()) return true;
    page.number(false);
    auto f = v->shownDocument()->frameWhere(WebDom::kNumberAttribute, std::to_string(n->number));
    if (!f) return true;
    return setNumbers(cx, args.rval(), {std::round(f->x), std::round(f->y), std::round(f->width), std::round(f->height)});
}

PAGE_NATIVE(nPageHeight) {
    auto v = page.viewPtr();
    if (v && page.dirty) page.layOutTree();
    args.rval().setNumber(v && v->shownDocument() ? std::ceil(v->shownDocument()->height()) : 0.0);
    return true;
}

PAGE_NATIVE(nScrollTo) {
    auto v = page.viewPtr();
    if (!v) return true;
    double y = 0;
    if (!JS::ToNumber(cx, args.get(0), &y) || !std::isfinite(y)) return true;
    auto scroll = v->scrollView();
    const double bottom = std::max(scroll->contentSize().height - scroll->bounds().height, -scroll->contentInset().top);
    scroll->setContentOffset({scroll->contentOffset().x, std::clamp(y, -scroll->contentInset().top, bottom)});
    return true;
}

PAGE_NATIVE(nTitle) {
    auto v = page.viewPtr();
    if (page.dom) return setString(cx, args.rval(), page.dom->title());
    if (page.title) return setString(cx, args.rval(), *page.title);
    return setString(cx, args.rval(), v && v->shownDocument() ? v->shownDocument()->title() : std::string());
}

PAGE_NATIVE(nSetTitle) {
    auto bounded = pageText(cx, args.get(0), page, "title");
    if (!bounded) return true;
    page.retitle(*bounded);
    return true;
}

PAGE_NATIVE(nHref) { return setString(cx, args.rval(), page.url); }

PAGE_NATIVE(nPart) {
    const std::string part = str(cx, args.get(0));
    auto a = WebAddress::parse(page.url);
    std::string value;
    if (a) {
        const std::string rest = a->rest.substr(0, a->rest.find('#'));
        const auto q = rest.find('?');
        if (part == "host") value = a->host;
        if (part == "hostname") value = a->host.substr(0, a->host.find(':'));
        if (part == "pathname") value = rest.substr(0, q);
        if (part == "search") value = q == std::string::npos ? "" : rest.substr(q);
        if (part == "protocol") value = a->scheme.substr(0, a->scheme.size() - 2);
    }
    return setString(cx, args.rval(), value);
}

PAGE_NATIVE(nNavigate) {
    auto v = page.viewPtr();
    if (!v) return true;
    auto address = pageText(cx, args.get(0), page, "navigation");
    if (!address) return true;
    // The navigation runs after this script: a page never replaces itself
    // mid-script, and of those asked for meanwhile only the last one goes.
    const bool posted = page.navigation.has_value();
    page.navigation = WebDocument::resolve(page.url, *address);
    page.navigationByPerson = page.tapping;
    if (posted) return true;
    std::weak_ptr<WebView> weak = v;
    PageScript::Impl* self = &page;
    page.inTurn([weak, self] {
        auto view = weak.lock();
        if (!view || !self->navigation) return;
        const std::string target = std::move(*self->navigation);
        self->navigation.reset();
        const bool byPerson = self->navigationByPerson;
        // A "javascript:" address counts too: each runs code, and one can lead to the next.
        if (!byPerson && !self->startsLoad(*view, target)) return;
        view->navigateFromScript(target, byPerson);
    });
    return true;
}

PAGE_NATIVE(nUserAgent) {
    auto v = page.viewPtr();
    return setString(cx, args.rval(), v ? v->userAgent() : std::string());
}

PAGE_NATIVE(nLog) {
    // No more of a long line is copied than the page's log keeps.
    auto [start, cutOff] = textStart(cx, args.get(0), PageLog::kLineLength);
    page.pageLog.line(" console: " + start, cutOff);
    return true;
}

PAGE_NATIVE(nSetTimer) {
    double ms = 0;
    if (!JS::ToNumber(cx, args.get(0), &ms) || !std::isfinite(ms) || ms < 0) ms = 0;
    const bool repeat = JS::ToBoolean(args.get(1));
    if (page.timers.size() >= page.limits.maxTimers) {
        page.refuse("timer", "a timer (more than " + std::to_string(page.limits.maxTimers) + ")");
        args.rval().setInt32(0);
        return true;
    }
    const int id = page.nextTimer++;
    const double delay = std::min(ms, 1e9) / 1000;
    const TimerId timer = repeat ? RunLoop::main().schedule(std::max(delay, kMinInterval), page.timerCall(id),
                                                            std::max(delay, kMinInterval))
                                 : RunLoop::main().schedule(delay, page.timerCall(id));
    page.timers[id] = {timer, repeat};
    args.rval().setInt32(id);
    return true;
}

PAGE_NATIVE(nClearTimer) {
    auto it = page.timers.find(integer(cx, args.get(0)));
    if (it != page.timers.end()) {
        RunLoop::main().cancel(it->second.id);
        page.timers.erase(it);
    }
    return true;
}

// A page of another host sees no handler at all: it cannot even learn which exist.
PAGE_NATIVE(nHasHandler) {
    auto v = page.viewPtr();
    const std::string name = boundedStr(cx, args.get(0), 200).value_or("");
    if (!page.bridged()) {
        page.refused("message", "the message \"" + text::bytePrefix(name, 100) + "\"");
        args.rval().setBoolean(false);
        return true;
    }
    args.rval().setBoolean(v && v->hasScriptMessageHandler(name));
    return true;
}

void ignoredBySize(PageScript::Impl& page, const std::string& what) {
    page.refuse("too long", what + " of more than " + std::to_string(page.limits.maxMessageBytes) + " bytes");
}

PAGE_NATIVE(nPost) {
    const std::string name = boundedStr(cx, args.get(0), 200).value_or("");
    if (!page.bridged()) {
        page.refused("message", "the message \"" + text::bytePrefix(name, 100) + "\"");
        return true;
    }
    // The page's side serialises within the limit too, and sends null when it could not.
    auto text = args.get(1).isNull() ? std::nullopt : boundedStr(cx, args.get(1), page.limits.maxMessageBytes);
    if (!text) {
        ignoredBySize(page, "the message \"" + text::bytePrefix(name, 100) + "\"");
        return true;
    }
    const std::string& body = *text;
    auto value = json::parse(body);
    if (!value) {
        page.pageLog.line(": ignored the message \"" + text::bytePrefix(name, 100) + "\", its body is no value");
        return true;
    }
    if (auto v = page.viewPtr()) v->postScriptMessage(name, *value);
    return true;
}

PAGE_NATIVE(nAlert) {
    auto text = boundedStr(cx, args.get(0), page.limits.maxMessageBytes);
    if (!text) {
        ignoredBySize(page, "an alert");
        return true;
    }
    if (auto v = page.viewPtr()) v->pageAlert(*text);
    return true;
}

PAGE_NATIVE(nConfirm) {
    auto v = page.viewPtr();
    args.rval().setBoolean(false);
    if (!v) return true;
    struct Answer {
        bool given = false;
        bool ok = false;
    };
    auto answer = std::make_shared<Answer>();
    auto text = boundedStr(cx, args.get(0), page.limits.maxMessageBytes);
    if (!text) {
        ignoredBySize(page, "a confirm");
        return true;
    }
    v->pageConfirm(*text, [answer](bool ok) {
        answer->given = true;
        answer->ok = ok;
    });
    if (!answer->given) page.pageLog.line(": a confirm answered later, the script went on with false");
    args.rval().setBoolean(answer->given && answer->ok);
    return true;
}

PAGE_NATIVE(nPrompt) {
    args.rval().setNull();
    auto promptText = boundedStr(cx, args.get(0), page.limits.maxMessageBytes);
    auto defaultText = boundedStr(cx, args.get(1), page.limits.maxMessageBytes);
    if (!page.bridged()) {
        page.refused("prompt", "the prompt \"" + text::bytePrefix(promptText.value_or(""), 100) + "\"");
        return true;
    }
    if (!promptText || !defaultText || promptText->size() + defaultText->size() > page.limits.maxMessageBytes) {
        ignoredBySize(page, "a prompt");
        return true;
    }
    const std::string& prompt = *promptText;
    const std::string& text = *defaultText;
    auto v = page.viewPtr();
    auto answer = v ? v->pagePrompt(prompt, text) : std::nullopt;
    if (answer) return setString(cx, args.rval(), *answer);
    return true;
}

// A promise the app's script gave settled: its value as JSON, or the reason it was rejected.
PAGE_NATIVE(nSettled) {
    const int token = integer(cx, args.get(0));
    Value result;
    std::string error;
    if (args.get(2).isString()) {
        error = "the promise was rejected: " + boundedStr(cx, args.get(2), 4000).value_or("(a reason too long to tell)");
    } else if (args.get(1).isString()) {
        if (auto parsed = json::parse(str(cx, args.get(1)))) result = std::move(*parsed);
    }
    page.settle(token, std::move(result), error);
    return true;
}

PAGE_NATIVE(nMethods) {
    auto v = page.viewPtr();
    const std::string name = str(cx, args.get(0));
    if (!v || !v->hasScriptObject(name)) return true;
    // The object's methods, found by asking for each name the view knows.
    return setStrings(cx, args.rval(), v->scriptObjectMethods(name));
}

PAGE_NATIVE(nCall) {
    const std::string name = boundedStr(cx, args.get(0), 200).value_or("");
    const std::string method = boundedStr(cx, args.get(1), 200).value_or("");
    if (!page.bridged()) {
        page.refused("call", "the call " + text::bytePrefix(name, 100) + "." + text::bytePrefix(method, 100));
        return true;
    }
    auto bounded = args.get(2).isString() ? boundedStr(cx, args.get(2), page.limits.maxMessageBytes) : std::nullopt;
    if (!bounded) {
        ignoredBySize(page, "a call");
        return true;
    }
    const std::string& argText = *bounded;
    auto parsed = json::parse(argText);
    auto v = page.viewPtr();
    if (!v || !parsed || !parsed->isArray()) return true;
    auto result = v->callScriptObject(name, method, parsed->arr());
    if (!result) return true;
    auto written = json::write(*result, false);
    return written ? setString(cx, args.rval(), *written) : true;
}

PAGE_NATIVE(nRequest) {
    const int id = page.nextRequest++;
    args.rval().setInt32(id);
    const std::string method = text::toUpper(boundedStr(cx, args.get(0), 20).value_or(""));
    auto target = boundedStr(cx, args.get(1), 8192);
    auto body = boundedStr(cx, args.get(2), kMaxRequestBytes);
    auto headers = boundedStr(cx, args.get(3), 64 * 1024);
    if (!target || !body || !headers) {
        page.refuse("request", "a request of more than its bounds");
        page.reply(id, 0, {});
        return true;
    }
    const std::string resolved = WebDocument::resolve(page.url, *target);
    if (page.inFlight.size() < page.limits.maxRequests) {
        page.request(id, method, resolved, *body, *headers);
    } else if (page.waitingRequests.size() < page.limits.maxWaitingRequests) {
        page.waitingRequests.push_back({id, method, resolved, std::move(*body), std::move(*headers)});
    } else {
        page.refuse("request", "a request, with " + std::to_string(page.inFlight.size() + page.waitingRequests.size()) +
                                   " under way");
        page.reply(id, 0, {});
    }
    return true;
}

// A header a script sets on a request: its value as it is sent, or null
// when a browser would throw (a name that is no token, a value with CR, LF
// or NUL).
bool nHeader(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setNull();
    auto name = boundedStr(cx, args.get(0), 1000);
    auto value = boundedStr(cx, args.get(1), 64 * 1024);
    auto sent = name && value ? RequestHeaderRule::value(*name, *value) : std::nullopt;
    return sent ? setString(cx, args.rval(), *sent) : true;
}

std::size_t& pageScriptPieces() {
    thread_local std::size_t made = 0;
    return made;
}

// A piece of the world made on first use (PagePlatform.h), named by the
// world's script: its script run in the page, which gives the function that
// makes it.
bool nPiece(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const std::string name = boundedStr(cx, args.get(0), 40).value_or("");
    const auto pieces = pagePieces();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].globals || name != pieces[i].name) continue;
        PageScript::Impl* page = pageOf(cx);
        if (page && mayHoldFunctionKinds(pieces[i].script) && !page->guardedFunctions()) return false;
        ++pageScriptPieces();
        return runWorldScript(cx, 1 + i, args.rval());
    }
    JS_ReportErrorASCII(cx, "no piece of the world is named %s", name.c_str());
    return false;
}

// What the page's scripts may build at once, for the page's own side of the bounds.
PAGE_NATIVE(nLimit) {
    const std::string what = boundedStr(cx, args.get(0), 20).value_or("");
    std::size_t value = 0;
    if (what == "string") value = page.limits.maxStringLength;
    if (what == "array") value = page.limits.maxArrayBytes;
    if (what == "message") value = page.limits.maxMessageBytes;
    if (what == "native") value = page.limits.maxNativeLength;
    args.rval().setNumber(double(value));
    return true;
}

// A native the page's world refused before it started: its name, and the
// code units it would have taken or made.
PAGE_NATIVE(nRefuseNative) {
    const std::string name = boundedStr(cx, args.get(0), 40).value_or("a native");
    double units = 0;
    if (!JS::ToNumber(cx, args.get(1), &units) || !std::isfinite(units)) units = 0;
    page.refuse(name, name + " of " + std::to_string(static_cast<long long>(units)) + " code units (one call takes or makes at most " +
                          std::to_string(page.limits.maxNativeLength) + ")");
    return true;
}

// Code or a pattern the page's world hands the compiler (a function
// constructor's arguments, a timer's text, a handler in an attribute, a
// pattern built at run time): whether the way it names may take so many
// code units; refused with its log line when not.
PAGE_NATIVE(nCompiles) {
    double units = 0;
    if (!JS::ToNumber(cx, args.get(1), &units) || !std::isfinite(units)) units = 0;
    const auto way = codeWayNamed(boundedStr(cx, args.get(0), 40).value_or(""));
    args.rval().setBoolean(way && page.compiles(*way, static_cast<std::size_t>(units)));
    return true;
}

// Whether JSON text nests deeper than the limit (brackets in its strings do not count).
template <typename Char>
bool nestsDeeper(const Char* chars, std::size_t length, std::size_t limit) {
    std::size_t depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < length; ++i) {
        const Char c = chars[i];
        if (quoted) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

// Whether a text JSON.parse is given nests deeper than the page may parse
// (the parser's own stack grows with each level, beyond the watchdog's reach).
PAGE_NATIVE(nTooDeep) {
    args.rval().setBoolean(false);
    // The page's world hands it the text as a string, rooted with the call's arguments.
    if (!args.get(0).isString()) return true;
    JSLinearString* linear = JS_EnsureLinearString(cx, args.get(0).toString());
    if (!linear) return false;
    const std::size_t limit = page.limits.maxJsonDepth;
    bool deeper = false;
    {
        JS::AutoCheckCannotGC nogc;
        const std::size_t length = JS::GetLinearStringLength(linear);
        deeper = JS::LinearStringHasLatin1Chars(linear)
                     ? nestsDeeper(JS::GetLatin1LinearStringChars(nogc, linear), length, limit)
                     : nestsDeeper(JS::GetTwoByteLinearStringChars(nogc, linear), length, limit);
    }
    if (deeper) page.refuse("JSON.parse depth", "JSON.parse of a text nested deeper than " + std::to_string(limit));
    args.rval().setBoolean(deeper);
    return true;
}

// The bytes of a buffer or of a view of one, as the engine itself holds
// them (-1 for anything else): what a module handed to the compiler is.
bool nBufferBytes(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    double bytes = -1;
    if (args.get(0).isObject()) {
        JSObject* object = &args.get(0).toObject();
        if (JS::IsArrayBufferObject(object)) {
            bytes = double(JS::GetArrayBufferByteLength(object));
        } else if (JS::IsSharedArrayBufferObject(object)) {
            bytes = double(JS::GetSharedArrayBufferByteLength(object));
        } else if (JS_IsArrayBufferViewObject(object)) {
            bytes = double(JS_GetArrayBufferViewByteLength(object));
        }
    }
    args.rval().setNumber(bytes);
    return true;
}

// How a typed array constructor's argument is read by the engine: a typed
// array's own length, -2 for a buffer (a view over it, no copy), -1 for
// anything else (its items taken as the page tells them).
bool nTypedLength(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    double length = -1;
    if (args.get(0).isObject()) {
        JSObject* object = &args.get(0).toObject();
        if (JS_IsTypedArrayObject(object)) {
            length = double(JS_GetTypedArrayLength(object));
        } else if (JS::IsArrayBufferObject(object) || JS::IsSharedArrayBufferObject(object)) {
            length = -2;
        }
    }
    args.rval().setNumber(length);
    return true;
}

#undef PAGE_NATIVE

const JSFunctionSpec kNatives[] = {
    JS_FN("root", nRoot, 0, 0),           JS_FN("byId", nById, 1, 0),
    JS_FN("select", nSelect, 3, 0),       JS_FN("tag", nTag, 1, 0),
    JS_FN("attrs", nAttrs, 1, 0),         JS_FN("attr", nAttr, 2, 0),
    JS_FN("setAttr", nSetAttr, 3, 0),     JS_FN("removeAttr", nRemoveAttr, 2, 0),
    JS_FN("parent", nParent, 1, 0),       JS_FN("children", nChildren, 1, 0),
    JS_FN("text", nText, 2, 0),           JS_FN("setText", nSetText, 2, 0),
    JS_FN("html", nHtml, 2, 0),           JS_FN("setHtml", nSetHtml, 2, 0),
    JS_FN("frame", nFrame, 1, 0),         JS_FN("pageHeight", nPageHeight, 0, 0),
    JS_FN("scrollTo", nScrollTo, 1, 0),   JS_FN("title", nTitle, 0, 0),
    JS_FN("setTitle", nSetTitle, 1, 0),   JS_FN("href", nHref, 0, 0),
    JS_FN("part", nPart, 1, 0),           JS_FN("navigate", nNavigate, 1, 0),
    JS_FN("userAgent", nUserAgent, 0, 0), JS_FN("log", nLog, 1, 0),
    JS_FN("setTimer", nSetTimer, 2, 0),   JS_FN("clearTimer", nClearTimer, 1, 0),
    JS_FN("hasHandler", nHasHandler, 1, 0), JS_FN("post", nPost, 2, 0),
    JS_FN("alert", nAlert, 1, 0),         JS_FN("confirm", nConfirm, 1, 0),
    JS_FN("prompt", nPrompt, 2, 0),       JS_FN("methods", nMethods, 1, 0),
    JS_FN("call", nCall, 3, 0),           JS_FN("request", nRequest, 4, 0),
    JS_FN("header", nHeader, 2, 0),
    JS_FN("limit", nLimit, 1, 0),         JS_FN("refuseNative", nRefuseNative, 2, 0),
    JS_FN("tooDeep", nTooDeep, 1, 0),     JS_FN("compiles", nCompiles, 2, 0),
    JS_FN("bufferBytes", nBufferBytes, 1, 0), JS_FN("typedLength", nTypedLength, 1, 0),
    JS_FN("settled", nSettled, 3, 0),     JS_FN("piece", nPiece, 1, 0),
    JS_FS_END};

// The engine asks before it compiles code a script hands it at run time:
// direct or indirect eval, and (behind the page's world's own check) the
// function constructors and a timer's text.
bool codeAllowed(JSContext* cx, JS::RuntimeCode kind, JS::HandleString code) {
    PageScript::Impl* page = pageOf(cx);
    if (kind != JS::RuntimeCode::JS || !code || !page) return true;
    return page->compiles(CodeWay::Eval, JS_GetStringLength(code)) &&
           (!mayHoldFunctionKinds(cx, code) || page->guardedFunctions());
}

const JSSecurityCallbacks kSecurity = {&codeAllowed, nullptr};

}  // namespace

std::function<void()> PageScript::Impl::timerCall(int id) {
    std::weak_ptr<bool> alive = this->alive;
    return [self = this, alive, id] {
        if (!alive.expired()) self->fireTimer(id);
    };
}

// A page not on screen has its timers fire in one wake-up an
// offScreenInterval, each due timer once: a repeating one skips the ticks in
// between, a single one is put off to the next wake-up.
void PageScript::Impl::fireTimer(int id) {
    // The timers due at a wake-up's start fire within this of it.
    constexpr double kWakeUp = 0.001;
    if (stopped) return;
    auto it = timers.find(id);
    if (it == timers.end()) return;
    if (!onScreen()) {
        const double now = Clock::now();
        if (now >= offScreenNext) {
            offScreenWake = now;
            offScreenNext = now + limits.offScreenInterval;
        } else if (now > offScreenWake + kWakeUp) {
            if (!it->second.repeat) it->second.id = RunLoop::main().schedule(offScreenNext - now, timerCall(id));
            return;
        }
    }
    if (!it->second.repeat) timers.erase(it);
    enter([&] {
        JS::RootedValueArray<1> argv(cx);
        argv[0].setInt32(id);
        JS::RootedValue ignored(cx);
        return callHook("fire", argv, &ignored);
    });
}

void PageScript::Impl::request(int id, const std::string& method, const std::string& target, const std::string& body,
                               const std::string& headers) {
    std::weak_ptr<bool> alive = this->alive;
    Impl* self = this;
    const std::uint64_t transfer =
        fetchOwn(method, target, body, headers, kMaxRequestBytes, [self, alive, id](int status, std::string text) {
            if (alive.expired() || self->stopped) return;
            self->inFlight.erase(id);
            self->reply(id, status, std::move(text));
            self->startWaiting();
        });
    if (transfer) inFlight[id] = transfer;
}

void PageScript::Impl::startWaiting() {
    while (!stopped && inFlight.size() < limits.maxRequests && !waitingRequests.empty()) {
        Waiting next = std::move(waitingRequests.front());
        waitingRequests.pop_front();
        request(next.id, next.method, next.target, next.body, next.headers);
    }
}

void PageScript::Impl::reply(int id, int status, std::string text) {
    replies.emplace_back(id, status, std::move(text));
    if (replies.size() > 1) return;  // a delivery is on its way
    Impl* self = this;
    inTurn([self] {
        auto batch = std::move(self->replies);
        self->replies.clear();
        self->enter([&] {
            JSContext* cx = self->cx;
            JS::RootedValueArray<3> argv(cx);
            JS::RootedValue ignored(cx);
            for (auto& [rid, status, text] : batch) {
                if (self->stopped) break;
                argv[0].setInt32(rid);
                argv[1].setInt32(status);
                if (!setString(cx, argv[2], text)) return false;
                if (self->callHook("reply", argv, &ignored)) continue;
                // A handler that threw is reported; the others still hear theirs.
                if (!JS_IsExceptionPending(cx)) return false;
                self->reportException();
            }
            return true;
        });
    });
}

std::uint64_t PageScript::Impl::fetchOwn(const std::string& method, const std::string& target, const std::string& body,
                                         const std::string& headers, std::size_t maxBytes,
                                         std::function<void(int, std::string)> done) {
    auto address = WebAddress::parse(target);
    if (!address || hostOf(target) != hostOf(url) || (method != "GET" && method != "POST")) {
        refuse("request to another host", "a request to " + text::bytePrefix(target, 200));
        RunLoop::main().post([done] { done(0, ""); });
        return 0;
    }
    HttpRequest http;
    http.method = method == "POST" ? HttpRequest::Method::Post : HttpRequest::Method::Get;
    http.url = address->fetched(WebAddress::aliases(Settings::get("web.hosts")));
    // A redirect would lead past the own-host rule: it answers as itself.
    http.followRedirects = false;
    if (http.method == HttpRequest::Method::Post) {
        http.body = body;
        http.contentType = "application/x-www-form-urlencoded";
    }
    if (auto h = json::parse(headers); h && h->isDict()) {
        for (const auto& [k, v] : h->dict_()) {
            // What a browser would not send, the wire never sees.
            auto value = RequestHeaderRule::value(k, v.stringValue());
            if (!value || RequestHeaderRule::forbidden(k)) continue;
            if (text::toLower(k) == "content-type") {
                http.contentType = std::move(*value);
            } else {
                http.headers.emplace_back(k, std::move(*value));
            }
        }
    }
    if (auto v = viewPtr()) http.headers.emplace_back("User-Agent", v->userAgent());
    http.maxResponseBytes = maxBytes;
    return HttpClient::send(std::move(http), [done](const HttpResponse* r, const HttpError& e) {
        if (!r || e.kind == HttpError::Kind::TooLarge) return done(0, std::string());
        done(r->status, r->body);
    });
}

namespace {

// Whether a name is this text: its length first, which tells most names
// apart for less (the global's hook is asked of every name a script adds).
bool isText(JSLinearString* name, const char* text) {
    return JS::GetLinearStringLength(name) == std::strlen(text) && JS_LinearStringEqualsAscii(name, text);
}

// The natives the world's script calls, each made when the script first
// reaches for it (a page calls few of them), as the engine makes its own
// classes when a script first names them.
const JSFunctionSpec* nativeSpec(JSLinearString* name) {
    const auto find = [name](const JSFunctionSpec* specs) -> const JSFunctionSpec* {
        for (const JSFunctionSpec* f = specs; f && f->name; ++f) {
            if (f->name.isString() && isText(name, f->name.string())) return f;
        }
        return nullptr;
    };
    if (const JSFunctionSpec* f = find(kNatives)) return f;
    for (const PagePiece& piece : pagePieces()) {
        if (const JSFunctionSpec* f = find(piece.natives)) return f;
    }
    return nullptr;
}

bool resolveNative(JSContext* cx, JS::HandleObject natives, JS::HandleId id, bool* resolved) {
    *resolved = false;
    const JSFunctionSpec* spec = id.isString() ? nativeSpec(id.toLinearString()) : nullptr;
    if (!spec) return true;
    JSFunction* made = JS::NewFunctionFromSpec(cx, spec, id);
    if (!made) return false;
    JS::RootedValue value(cx, JS::ObjectValue(*JS_GetFunctionObject(made)));
    if (!JS_DefinePropertyById(cx, natives, id, value, spec->flags)) return false;
    *resolved = true;
    return true;
}

bool mayResolveNative(const JSAtomState&, jsid id, JSObject*) { return id.isString() && nativeSpec(id.toLinearString()); }

const JSClassOps kNativesOps = {nullptr, nullptr, nullptr, nullptr, resolveNative, mayResolveNative,
                                nullptr, nullptr, nullptr, nullptr};
const JSClass kNativesClass = {"natives", 0, &kNativesOps, nullptr, nullptr, nullptr};

// A page's global makes the engine's classes and the world's pieces made on
// first use when a script first names one of their members, and guards the
// engine's WebAssembly object as it is made.
const PagePiece* pieceNaming(jsid id) {
    if (!id.isString()) return nullptr;
    for (const PagePiece& piece : pagePieces()) {
        for (const char* const* name = piece.globals; name && *name; ++name) {
            if (isText(id.toLinearString(), *name)) return &piece;
        }
    }
    return nullptr;
}

bool needPiece(JSContext* cx, PageScript::Impl& page, const PagePiece& piece) {
    JS::RootedValueArray<1> argv(cx);
    if (!setString(cx, argv[0], piece.name)) return false;
    JS::RootedValue ignored(cx);
    return page.callHook("need", argv, &ignored);
}

bool isName(jsid id, const char* name) { return id.isString() && isText(id.toLinearString(), name); }

// The engine's typed arrays and buffers, made together: each makes the
// others (a typed array's buffer, a buffer's views), as the engine does
// without asking the global.
constexpr const char* kArrayClasses[] = {"ArrayBuffer",  "SharedArrayBuffer", "Int8Array",     "Uint8Array",
                                         "Uint8ClampedArray", "Int16Array",   "Uint16Array",   "Int32Array",
                                         "Uint32Array",  "Float32Array",      "Float64Array",  "BigInt64Array",
                                         "BigUint64Array"};

bool namesArrays(jsid id) {
    return std::any_of(std::begin(kArrayClasses), std::end(kArrayClasses), [&](const char* name) { return isName(id, name); });
}

bool resolvePageGlobal(JSContext* cx, JS::HandleObject global, JS::HandleId id, bool* resolved) {
    *resolved = false;
    PageScript::Impl* page = pageOfGlobal(global);
    const bool modules = isName(id, "WebAssembly"), arrays = namesArrays(id);
    // Without the world's hooks (its script not yet run), no guard could be set: not made.
    if ((modules || arrays) && (!page || !page->hooks)) return true;
    // A module's memory is a buffer, which the engine would make unguarded.
    if ((modules || arrays) && !page->guardedArrays()) return false;
    if (arrays) return JS_AlreadyHasOwnPropertyById(cx, global, id, resolved);
    if (!JS_ResolveStandardClass(cx, global, id, resolved)) return modules ? page->unguarded() : false;
    if (*resolved) {
        if (!modules) return true;
        JS::RootedValueArray<1> argv(cx);
        JS::RootedValue ignored(cx);
        if (!JS_GetPropertyById(cx, global, id, argv[0]) || !page->callHook("modules", argv, &ignored)) return page->unguarded();
        return true;
    }
    const PagePiece* piece = pieceNaming(id);
    if (!piece || !page || !page->hooks) return true;
    return needPiece(cx, *page, *piece) && JS_AlreadyHasOwnPropertyById(cx, global, id, resolved);
}

}  // namespace

// Made, and guarded by the world's script, when a page first names one of
// them or a native first makes one (TextEncoder's bytes).
bool PageScript::Impl::guardedArrays() {
    if (arraysMade) return !stopped;
    if (!hooks) return unguarded();  // the world's script has not run: nothing could guard them
    arraysMade = true;
    JS::RootedObject g(cx, global);
    JS::RootedValueVector names(cx);
    for (const char* name : kArrayClasses) {
        JSString* atom = JS_AtomizeAndPinString(cx, name);
        if (!atom) return unguarded();
        JS::RootedId id(cx, JS::PropertyKey::fromPinnedString(atom));
        bool made = false;
        if (!JS_ResolveStandardClass(cx, g, id, &made)) return unguarded();
        if (made && !names.append(JS::StringValue(atom))) return unguarded();
    }
    JS::RootedValue ignored(cx);
    return callHook("arrays", names, &ignored) || unguarded();
}

bool PageScript::Impl::guardedFunctions() {
    if (functionsMade) return !stopped;
    if (!hooks) return unguarded();
    functionsMade = true;
    static constexpr std::string_view kSamples = "[function* () {}, async function () {}, async function* () {}]";
    JS::CompileOptions options(cx);
    options.setFileAndLine(kPreludeFile, 1);
    JS::SourceText<mozilla::Utf8Unit> source;
    JS::RootedValue made(cx);
    if (!source.init(cx, kSamples.data(), kSamples.size(), JS::SourceOwnership::Borrowed) ||
        !JS::Evaluate(cx, options, source, &made) || !made.isObject()) {
        return unguarded();
    }
    JS::RootedObject samples(cx, &made.toObject());
    JS::RootedValueArray<3> argv(cx);
    for (unsigned i = 0; i < 3; ++i) {
        if (!JS_GetElement(cx, samples, i, argv[i])) return unguarded();
    }
    JS::RootedValue ignored(cx);
    return callHook("functions", argv, &ignored) || unguarded();
}

namespace {

bool mayResolvePageGlobal(const JSAtomState& names, jsid id, JSObject* global) {
    return JS_MayResolveStandardClass(names, id, global) || pieceNaming(id);
}

// The names of the window: the engine's classes not yet made, and every
// piece made, so that they are listed where they would be with all made at
// once.  They are not enumerable, so a list of those alone makes none.
bool enumeratePageGlobal(JSContext* cx, JS::HandleObject global, JS::MutableHandleIdVector properties, bool enumerableOnly) {
    if (!JS_NewEnumerateStandardClasses(cx, global, properties, enumerableOnly)) return false;
    PageScript::Impl* page = pageOfGlobal(global);
    if (enumerableOnly || !page || !page->hooks) return true;
    for (const PagePiece& piece : pagePieces()) {
        if (piece.globals && !needPiece(cx, *page, piece)) return false;
    }
    return true;
}

const JSClassOps kPageGlobalOps = {nullptr,           nullptr, nullptr, enumeratePageGlobal, resolvePageGlobal,
                                   mayResolvePageGlobal, nullptr, nullptr, nullptr, JS_GlobalObjectTraceHook};
const JSClass kPageGlobal = {"global", JSCLASS_GLOBAL_FLAGS_WITH_SLOTS(1), &kPageGlobalOps, nullptr, nullptr, nullptr};

}  // namespace

std::vector<std::string> PageScript::nativeNames() {
    std::vector<std::string> names;
    const auto add = [&](const JSFunctionSpec* specs) {
        for (const JSFunctionSpec* f = specs; f && f->name; ++f) {
            if (f->name.isString()) names.emplace_back(f->name.string());
        }
    };
    add(kNatives);
    for (const PagePiece& piece : pagePieces()) add(piece.natives);
    return names;
}

bool PageScript::Impl::open() {
    JSObject* zone = pageZone(cx);
    if (!zone) return false;
    JS::RealmOptions options;
    options.creationOptions().setNewCompartmentInExistingZone(zone);
    JS::RootedObject g(cx, JS_NewGlobalObject(cx, &kPageGlobal, nullptr, JS::FireOnNewGlobalHook, options));
    if (!g) {
        JS_ClearPendingException(cx);
        JS_GC(cx);
        g = JS_NewGlobalObject(cx, &kPageGlobal, nullptr, JS::FireOnNewGlobalHook, options);
        if (!g) return false;
    }
    JS::SetReservedSlot(g, 0, JS::PrivateValue(this));
    global = g;
    JS_SetSecurityCallbacks(cx, &kSecurity);
    return enter([&] {
        JS::RootedObject natives(cx, JS_NewObject(cx, &kNativesClass));
        if (!natives) return false;
        JS::RootedValue nativesValue(cx, JS::ObjectValue(*natives));
        if (!JS_DefineProperty(cx, g, "__kitNatives", nativesValue, JSPROP_ENUMERATE)) return false;
        JS::RootedValue made(cx);
        if (!runWorldScript(cx, 0, &made) || !made.isObject()) return false;
        hooks = &made.toObject();
        return true;
    });
}

namespace {
std::size_t& pageScriptWorlds() {
    thread_local std::size_t made = 0;
    return made;
}
}  // namespace

std::size_t PageScript::worldsMade() { return pageScriptWorlds(); }

std::size_t PageScript::piecesMade() { return pageScriptPieces(); }

bool PageScript::Impl::world() {
    if (global) return true;
    if (stopped || opened) return false;
    opened = true;
    ++pageScriptWorlds();
    if (!open()) {
        stop("its global could not be made");
        return false;
    }
    auto v = viewPtr();
    if (v && bridged()) {
        for (const auto& name : v->scriptObjectNames()) published(name);
    }
    // Made after the page loaded: it is told so, and where the page moved since.
    if (scriptsDone) {
        enter([&] {
            JS::RootedValue ignored(cx);
            return callHook("loaded", JS::HandleValueArray::empty(), &ignored);
        });
    }
    for (const auto& [oldUrl, newUrl, step] : std::exchange(moves, {})) moved(oldUrl, newUrl, step);
    return global != nullptr;
}

// The scripts from the given one on, in order.  A turn runs them while the
// code they hand the compiler stays within one compile's bound and their
// time within the turn's; the rest go on in a later turn.  An external
// script holds the ones after it until its fetch ends (a failed one is
// logged and skipped), and the load no longer waits for them.
void PageScript::Impl::runPageScripts(std::size_t from, std::size_t compiled, std::optional<double> began) {
    if (!began) began = ScriptRuntime::threadSeconds();
    if (from < scripts.size() && !world()) return release();
    for (std::size_t i = from; i < scripts.size(); ++i) {
        if (stopped || !viewPtr()) return release();
        const PageScriptSource& script = scripts[i];
        if (!script.src.empty()) {
            std::weak_ptr<bool> alive = this->alive;
            Impl* self = this;
            const std::string src = script.src;
            scriptFetch = fetchOwn("GET", src, {}, {}, kMaxScriptBytes, [self, alive, i, src](int status, std::string code) {
                if (alive.expired()) return;
                self->scriptFetch = 0;
                self->inTurn([self, i, src, status, code = std::move(code)] { self->runFetchedScript(i, src, status, code); });
            });
            return release();
        }
        // Code past the bound is refused before the compiler sees it: it costs the turn nothing.
        const std::size_t units = utf16Length(script.code);
        const std::size_t counted = units <= limits.maxCodeLength ? units : 0;
        const bool turnUsed = i > from || compiled > 0;
        if (turnUsed && (compiled + counted > limits.maxCodeLength ||
                         ScriptRuntime::threadSeconds() - *began >= limits.turnSeconds)) {
            inTurn([this, i] { runPageScripts(i); });
            return;
        }
        compiled += counted;
        enter([&] {
            JS::RootedValue ignored(cx);
            return run(CodeWay::InlineScript, script.code, url, script.line, &ignored);
        });
    }
    if (stopped || !viewPtr()) return release();
    scriptsDone = true;
    enter([&] {
        JS::RootedValue ignored(cx);
        return callHook("loaded", JS::HandleValueArray::empty(), &ignored);
    });
    release();
}

void PageScript::Impl::runFetchedScript(std::size_t index, const std::string& src, int status, const std::string& code) {
    const double began = ScriptRuntime::threadSeconds();
    std::size_t units = 0;
    if (status < 200 || status > 299) {
        pageLog.line(": skipped the script " + text::bytePrefix(src, 200) + " (" +
                     (status ? "status " + std::to_string(status) : std::string("not fetched")) + ")");
    } else if (!stopped) {
        units = utf16Length(code);
        enter([&] {
            JS::RootedValue ignored(cx);
            return run(CodeWay::FetchedScript, code, src, 1, &ignored);
        });
    }
    runPageScripts(index + 1, units <= limits.maxCodeLength ? units : 0, began);
}

PageScript::PageScript(WebView& view, PageScriptLimits limits, std::shared_ptr<const std::set<std::string>> bridgeHosts)
    : impl_(std::make_unique<Impl>()) {
    impl_->view = std::static_pointer_cast<WebView>(view.shared_from_this());
    impl_->url = view.url();
    impl_->pageLog = PageLog(impl_->url, limits.log);
    impl_->limits = limits;
    impl_->credit = limits.budgetSeconds;
    impl_->creditAt = Clock::now();
    impl_->bridgeHosts = std::move(bridgeHosts);
    auto& loads = scriptLoads();
    std::erase_if(loads, [](const auto& entry) { return entry.first.expired(); });
    ScriptLoads& mine = loads[view.weak_from_this()];
    if (!view.loadedByScript()) {
        mine = {};  // the person's or the app's load starts afresh
    } else if (mine.budget) {
        std::tie(impl_->credit, impl_->creditAt) = *mine.budget;
        mine.budget.reset();
    }
}

PageScript::~PageScript() {
    if (ScriptRuntime::isShutDown()) {
        // Dropped after the engine ended: its roots are gone with it.
        (void)impl_.release();
        return;
    }
    *impl_->alive = false;
    impl_->alive.reset();
    impl_->endWork();
    // A large page's tree goes off the loop's thread.
    if (impl_->dom && impl_->dom->size() >= kLargeTree) WebHandOver::release(std::shared_ptr<WebDom>(std::move(impl_->dom)));
    if (impl_->global) JS::SetReservedSlot(impl_->global, 0, JS::UndefinedValue());
    impl_->global = nullptr;
    impl_->hooks = nullptr;
}

bool PageScript::isStopped() const { return impl_->stopped; }

void PageScript::leave() {
    // Quietly: the page is not at fault.  Nothing of it runs again.
    impl_->stopped = true;
    impl_->left = true;
    impl_->endWork();
}

void PageScript::start(std::function<void()> ran) {
    impl_->ran = std::move(ran);
    livePages().insert(impl_.get());
    if (auto v = impl_->viewPtr()) {
        for (const auto& name : v->scriptObjectNames()) publish(name);
    }
    auto v = impl_->viewPtr();
    if (!v) return impl_->release();
    if (v->html().size() < WebView::kParseAheadBytes) {
        impl_->scripts = pageScriptSources(v->html(), impl_->url);
        return impl_->runPageScripts(0);
    }
    // A large page's scripts are found, and its tree built (about 0.1 s a
    // megabyte) when it has any, off the loop's thread before they run: not
    // in the turn and the time of the first that reaches for it.
    struct Found {
        std::vector<PageScriptSource> scripts;
        std::unique_ptr<WebDom> tree;
    };
    auto found = std::make_shared<Found>();
    std::weak_ptr<bool> alive = impl_->alive;
    Impl* self = impl_.get();
    WebHandOver::prepare(
        [found, html = v->sharedHtml(), url = impl_->url] {
            found->scripts = pageScriptSources(*html, url);
            if (!found->scripts.empty()) found->tree = std::make_unique<WebDom>(*html);
        },
        [self, alive, found] {
            // The app's script may have built one meanwhile, and changed it.
            if (!alive.expired() && found->tree && !self->dom) {
                self->adopt(std::move(found->tree));
                // Numbered after the scripts' first entry, so that a tap finds its handlers at once.
                self->numberLater = true;
            }
            if (found->tree) WebHandOver::release(std::shared_ptr<WebDom>(std::move(found->tree)));
            if (alive.expired()) return;
            self->scripts = std::move(found->scripts);
            self->runPageScripts(0);
        });
}

bool PageScript::listensAt(Point inPage) {
    auto v = impl_->viewPtr();
    if (impl_->stopped || !v || !v->document()) return false;
    if (!impl_->numbered) {
        // Before a script reached for the tree only inline handlers can listen.
        if (!impl_->dom && !v->document()->attributeAt(inPage, "onclick")) return false;
        impl_->number(true);
    }
    auto number = v->document()->attributeAt(inPage, WebDom::kNumberAttribute);
    if (!number || !impl_->world()) return false;
    bool listens = false;
    impl_->enter([&] {
        JS::RootedValueArray<1> argv(impl_->cx);
        argv[0].setInt32(std::atoi(number->c_str()));
        JS::RootedValue result(impl_->cx);
        if (!impl_->callHook("listens", argv, &result)) return false;
        listens = result.isBoolean() && result.toBoolean();
        return true;
    });
    return listens;
}

bool PageScript::tap(Point inPage) {
    if (!listensAt(inPage)) return false;
    auto v = impl_->viewPtr();
    auto number = v && v->document() ? v->document()->attributeAt(inPage, WebDom::kNumberAttribute) : std::nullopt;
    if (!number) return false;
    bool prevented = false;
    impl_->tapping = true;
    impl_->enter([&] {
        JS::RootedValueArray<1> argv(impl_->cx);
        argv[0].setInt32(std::atoi(number->c_str()));
        JS::RootedValue result(impl_->cx);
        if (!impl_->callHook("click", argv, &result)) return false;
        prevented = result.isBoolean() && result.toBoolean();
        return true;
    });
    impl_->tapping = false;
    return prevented;
}

void PageScript::layOutNow(bool whole) { impl_->layOutStale(whole); }

void PageScript::runAddress(const std::string& url) {
    const std::string code = text::urlDecode(url.substr(url.find(':') + 1));
    if (!impl_->world()) return;
    impl_->enter([&] {
        JS::RootedValue ignored(impl_->cx);
        return impl_->run(CodeWay::Address, code, impl_->url, 1, &ignored);
    });
}

// What the older web view's synchronous form can give: the value, or a
// promise's once it settled within the script's own entry.
Value PageScript::evaluate(const std::string& script, std::string& error) {
    auto answer = std::make_shared<std::optional<std::pair<Value, std::string>>>();
    evaluateSettled(script, [answer](const Value& result, const std::string& failure) { *answer = {result, failure}; });
    if (!*answer) {
        error = "the script's promise has not settled";
        return Value();
    }
    error = (*answer)->second;
    return (*answer)->first;
}

void PageScript::evaluateSettled(const std::string& script, Evaluated done) {
    Value result;
    std::string error;
    int token = 0;
    if (!impl_->world()) return done(Value(), "the page's scripts were stopped");
    const bool ok = impl_->enter(
        [&] {
            JSContext* cx = impl_->cx;
            JS::RootedValue value(cx);
            if (!impl_->run(CodeWay::AppScript, script, impl_->url, 1, &value)) return false;
            JS::RootedObject promise(cx, value.isObject() ? &value.toObject() : nullptr);
            if (promise && JS::IsPromiseObject(promise)) {
                // Its value is answered once it settles (in this entry's jobs, or later).
                if (impl_->evaluations.size() >= Impl::kMaxEvaluations) {
                    error = "too many of the app's scripts wait for their promises";
                    return true;
                }
                token = impl_->nextEvaluation++;
                impl_->evaluations[token] = std::move(done);
                JS::RootedValueArray<2> argv(cx);
                argv[0].set(value);
                argv[1].setInt32(token);
                JS::RootedValue ignored(cx);
                return impl_->callHook("settle", argv, &ignored);
            }
            JS::RootedValueArray<1> argv(cx);
            argv[0].set(value);
            JS::RootedValue json(cx);
            if (!impl_->callHook("json", argv, &json)) return false;
            if (json.isString()) {
                if (auto parsed = json::parse(str(cx, json))) result = std::move(*parsed);
            }
            return true;
        },
        &error);
    if (!token) return done(result, error);
    if (!ok) impl_->settle(token, Value(), error);
}

void PageScript::movedWithinPage(const std::string& oldUrl, int step) {
    auto v = impl_->viewPtr();
    if (!v) return;
    impl_->url = v->url();
    if (impl_->global || impl_->opened) return impl_->moved(oldUrl, impl_->url, step);
    impl_->moves.emplace_back(oldUrl, impl_->url, step);
}

void PageScript::publish(const std::string& name) {
    if (!impl_->bridged()) {
        impl_->refused("object", "the object \"" + text::bytePrefix(name, 100) + "\"");
        return;
    }
    // Without a world yet, it is published once one is made.
    impl_->published(name);
}

}  // namespace kit
