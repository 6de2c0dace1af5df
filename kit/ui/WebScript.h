#pragma once
// The script side of a web page as the web view sees it.  An engine (kit's
// is in kit/web) opens one page context per loaded page; the view hands it
// taps, "javascript:" addresses and the app's scripts, and the context calls
// back into the view (messages, dialogs, navigations, a changed page).  A
// view without an engine runs no script.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "kit/foundation/Value.h"
#include "kit/ui/Geometry.h"

namespace kit {

class WebView;

// What a view's pages hand on to the pages their scripts load on their own,
// kept by the view since each page's context ends with the page: the script
// time left (credit, and when it last earned), and when the loads their
// scripts started were.
struct WebScriptLoads {
    std::optional<std::pair<double, double>> budget;
    std::deque<double> times;
};

class WebScriptPage {
public:
    virtual ~WebScriptPage() = default;
    // The page's own scripts run, once the page is laid out, in order and
    // over as many turns of the run loop as they need.  ran is called once
    // they no longer hold the page's load: when the last has run, the page
    // waits for one fetched from an address, or its scripts stopped; and
    // once what they changed is laid out.
    virtual void start(std::function<void()> ran) = 0;
    // A click handler of the page sits under a point of the page.
    virtual bool listensAt(Point inPage) = 0;
    // A tap at a point: its click handlers run; done hears whether one of
    // them prevented the default action (following a link there), during
    // the call or later.
    virtual void tap(Point inPage, std::function<void(bool prevented)> done) = 0;
    // A "javascript:" address followed: its script runs, nothing navigates.
    virtual void runAddress(const std::string& url) = 0;
    // The app's script run in the page, its answer given to done: the
    // script's value, or the value a promise it gives settles with, once it
    // settles (null and an error when it threw, its promise was rejected,
    // the page's scripts were stopped or the page went first).  done may
    // hear it during the call or later; nothing waits for it.
    using Evaluated = std::function<void(const Value& result, const std::string& error)>;
    virtual void evaluate(const std::string& script, Evaluated done) = 0;
    // The view moved within the page's document (a fragment followed, or
    // back and forth over its history): the view's address is the page's
    // now; step -1 or 1 for back or forward, 0 for a new entry.
    virtual void movedWithinPage(const std::string& oldUrl, int step) {
        (void)oldUrl;
        (void)step;
    }
    // An object the app published by name after the page started.
    virtual void publish(const std::string& name) = 0;
    // The view moved on: what the page started (timers, requests, replies
    // on their way) ends now, before the page itself goes.
    virtual void leave() {}
    // The page's scripts changed it since it was last laid out: it is laid
    // out now, for whoever reads what it shows before the later turn that
    // would have done it, and when the view has shown a large page's change
    // (what changed while that was parsed waits for it).  whole: changes
    // nothing drawn shows too (an attribute no style reads, a node not
    // drawn), which are laid out only for whoever reads the page itself.
    virtual void layOutNow(bool /*whole*/) {}
};

class WebScriptEngine {
public:
    virtual ~WebScriptEngine() = default;
    // A fresh context for the page the view has just laid out.
    virtual std::unique_ptr<WebScriptPage> open(WebView& view) = 0;
};

}  // namespace kit
