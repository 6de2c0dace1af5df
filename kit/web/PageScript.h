#pragma once
// One page's script context: a fresh global in the thread's engine, the
// page's world (PageScriptPrelude, and the platform's pieces PagePlatform
// lists, whose natives reach the page as a PageContext; made when something
// first runs in the page, so that a page without scripts makes none) over its element
// tree (WebDom: a large
// page's built off the loop's thread before its scripts run, another's when
// a script first reaches for it, out of the scripts' time either way; what
// they change laid out in a later turn), the page's inline scripts run in order,
// timers on the run loop and its clock, and requests to the page's own host.
// Every entry into the page's scripts runs under the engine's limits, and
// script time is budgeted over the pages' lives: the thread's live pages
// share one budget, which starts full and earns a share of each second of
// page time back, so that many short entries, or many pages, cannot hold
// the app any more than one long entry.  A page not on screen (its view in
// no window, or hidden) has a smaller part of it, and its timers fire at
// most once a second.  What a script asks of natives is bounded before the
// work starts (HTML it writes, messages, requests in flight, navigations,
// the engine's strings and arrays, the text the natives that parse,
// split, encode or rewrite strings take or make, and the code or pattern
// any way hands the compilers, since the watchdog cannot stop one of them
// once it runs).  Loads a page's scripts start on their own hand the script
// budget on to the page they load, and past a few in a few seconds are
// refused ("javascript:" addresses they navigate to among them); a load the
// person's tap starts goes as ever.  A page that runs past its
// time, budget or memory is stopped for good: its timers and requests end
// and their callbacks never run; it keeps what it shows.  Errors are logged
// with the page's address and line; every line a page causes passes its
// PageLog, which bounds its length and the page's rate.
// The app's bridges (script messages, prompts, published objects) answer
// only pages of the hosts given; other pages' calls are refused and logged,
// and they see no message handlers at all.

#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kit/ui/WebScript.h"
#include "kit/web/PageLog.h"

namespace kit {

struct PageScriptLimits {
    // Script time is the processor time the app's thread spends in the
    // page's scripts and the natives they call.
    double seconds = 0.5;  // one entry into the page's scripts
    // Script time over the pages' lives, shared by the thread's live pages:
    // together they may spend budgetSeconds at once and earn budgetShare of
    // each second of page time (the app's clock) back, up to budgetSeconds
    // again.  Each page has its part: a page on screen counts as one, one
    // not on screen as offScreenWeight.
    double budgetSeconds = 1.0;
    double budgetShare = 0.2;
    double offScreenWeight = 0.25;
    double offScreenInterval = 1.0;  // the least time between timers of a page not on screen
    std::size_t memoryGrowth = 96u * 1024 * 1024;  // the process's growth during one entry
    std::size_t maxMessageBytes = 1024 * 1024;    // a message, prompt or call to the app
    std::size_t maxTimers = 1000;
    std::size_t maxRequests = 6;          // in flight at once, as browsers keep to a host
    std::size_t maxWaitingRequests = 100;  // waiting behind them; more are refused
    std::size_t maxStringLength = 16u << 20;  // code units of a string a script builds at once
    std::size_t maxArrayBytes = 64u << 20;    // one typed array or buffer
    // Code units one call of a native that parses, splits, encodes or
    // rewrites a string may take or make (about a second's work in the
    // slowest of them), and how deep JSON.parse's text may nest.
    std::size_t maxNativeLength = 4u << 20;
    std::size_t maxJsonDepth = 1000;
    // Code units the compilers take at once, whichever way the code comes
    // (CodeWays.h names them: the page's scripts, addresses, attributes, the
    // app's scripts, code and patterns scripts build): about a second's
    // work, and less than an entry's memory, in the slowest code to compile.
    std::size_t maxCodeLength = 1u << 20;
    // The page's own scripts run one after another in a turn of the app's
    // loop while what they hand the compiler stays within maxCodeLength and
    // the turn's script time within turnSeconds; the rest go on in later
    // turns, so that a page of many scripts holds no turn much past one
    // compile.
    double turnSeconds = 0.05;
    // Loads a view's pages start from their scripts on their own (not in
    // the handler of the person's tap): more than maxScriptLoads within
    // scriptLoadSeconds of the app's clock are refused.
    std::size_t maxScriptLoads = 5;
    double scriptLoadSeconds = 5;
    // What one page may log (its lines' length is bounded in PageLog).
    PageLogBounds log;
};

class PageScript final : public WebScriptPage {
public:
    PageScript(WebView& view, PageScriptLimits limits, std::shared_ptr<const std::set<std::string>> bridgeHosts);
    ~PageScript() override;

    void start(std::function<void()> ran) override;
    bool listensAt(Point inPage) override;
    void tap(Point inPage, std::function<void(bool prevented)> done) override;
    void runAddress(const std::string& url) override;
    void evaluate(const std::string& script, Evaluated done) override;
    void movedWithinPage(const std::string& oldUrl, int step) override;
    void publish(const std::string& name) override;
    void leave() override;
    void layOutNow(bool whole) override;

    bool isStopped() const;
    // The pages' worlds made on this thread so far.  A page's world is made
    // when something first runs in it, so a page without scripts makes none.
    static std::size_t worldsMade();
    // The pieces of pages' worlds made on first use on this thread so far
    // (PagePlatform.h): a page makes one when its script first reaches for
    // one of its members.
    static std::size_t piecesMade();

    // The names of the natives a page's world is given (its core's and each
    // platform piece's), for what must hold at every one of them.
    static std::vector<std::string> nativeNames();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace kit
