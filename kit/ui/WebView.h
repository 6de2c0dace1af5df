#pragma once
// A web view.  Loads go through the navigation delegate (should-start,
// did-start, did-finish or did-fail).  Pages come from the installed
// WebFetcher (kit's HTTP one in the app and the demo: every redirect hop is
// handed to should-start) unless a played page loader is installed (tests,
// the demo).  A page's HTML is laid out as a WebDocument at the view's width
// and sets the scroll view's content size; a tap on a link follows it.  A
// page is shown in turns of the run loop of their own (parsed, laid out, its
// scripts run), so that a large one holds no turn with its whole load (and
// is parsed and laid out off the loop's thread, on its load and after its
// scripts change it, and handed over across views while the turn's bound
// lasts: WebHandOver); the load finishes once its scripts have run.  A change its
// scripts make is laid out again only when something drawn can show it.
// Scripts run in the installed script engine (kit/web), one context per
// page: the page's scripts, its click handlers, "javascript:" links (which
// never navigate) and the app's evaluated scripts.  The page's calls to the
// app — script messages, calls on published script objects and script
// dialogs — arrive through the same methods the test driver and the demo
// use to play them.

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/foundation/Value.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"
#include "kit/ui/WebDocument.h"
#include "kit/ui/WebFetcher.h"
#include "kit/ui/WebScript.h"

namespace kit {

class GestureRecognizerDelegate;
class WebView;

struct URLRequest {
    URLRequest() = default;
    URLRequest(std::string u) : url(std::move(u)) {}  // NOLINT: a URL reads as a GET request

    std::string url;
    std::string method = "GET";
    std::map<std::string, std::string> headers;
    std::string body;
    double timeoutSeconds = 60;
};

enum class WebNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual bool shouldStartLoad(WebView&, const URLRequest&, WebNavigationType) { return true; }
    virtual void didStartLoad(WebView&) {}
    virtual void didFinishLoad(WebView&) {}
    virtual void didFailLoad(WebView&, const std::string& /*error*/) {}
    virtual void runScriptAlert(WebView&, const std::string& /*message*/) {}
    virtual bool runScriptConfirm(WebView&, const std::string& /*message*/) { return false; }
    // The confirm panel answered later: call `answer` once with the person's
    // choice; the page's script waits until then.  By default it answers at
    // once with runScriptConfirm.
    virtual void runScriptConfirmPanel(WebView& view, const std::string& message, std::function<void(bool)> answer) {
        answer(runScriptConfirm(view, message));
    }
    // nullopt: the prompt was cancelled.
    virtual std::optional<std::string> runScriptPrompt(WebView&, const std::string& /*prompt*/,
                                                       const std::string& /*defaultText*/) {
        return std::nullopt;
    }
};

// What a page loader makes of a request.
struct WebPage {
    std::string title;
    std::string html;
    std::optional<std::string> error;  // the load fails with this text
};

class WebView : public View {
public:
    // Pictures: one of the page's pictures arrived (or failed).
    enum class Change { URL, Title, Progress, Loading, Pictures };
    using Observer = std::function<void(WebView&, Change)>;
    using ScriptMethod = std::function<Value(const Array& args)>;
    // nullopt: the load stays pending until finishLoad() or failLoad().
    using PageLoader = std::function<std::optional<WebPage>(const URLRequest&)>;

    WebView();
    explicit WebView(const Rect& frame);
    ~WebView() override;
    std::string_view className() const override { return "WebView"; }

    void setDelegate(std::weak_ptr<WebViewDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
    const std::shared_ptr<ScrollView>& scrollView() const { return scrollView_; }
    bool scalesPageToFit = false;
    std::string customUserAgent;
    // What requests send: customUserAgent, else the user defaults' "UserAgent", else kit's own.
    std::string userAgent() const;

    // ---- Loading ----
    void loadRequest(URLRequest request);
    void loadHTMLString(std::string html, std::string baseURL = "");
    void reload(bool byScript = false);
    void stopLoading();
    bool canGoBack() const { return !back_.empty(); }
    bool canGoForward() const { return !forward_.empty(); }
    // byScript: the page's script went on its own (the page loaded is told so).
    void goBack(bool byScript = false);
    void goForward(bool byScript = false);
    // Entries before and after the shown one (the back list's and the forward list's).
    std::size_t backCount() const { return back_.size(); }
    std::size_t forwardCount() const { return forward_.size(); }

    const std::string& url() const { return url_; }
    const URLRequest& request() const { return request_; }
    const std::string& html() const { return *html_; }
    // The same, shared with work off the loop's thread (never changed in place).
    const std::shared_ptr<const std::string>& sharedHtml() const { return html_; }
    const std::string& title() const { return title_; }
    double estimatedProgress() const { return progress_; }
    bool isLoading() const { return loading_; }
    // Every request the view started, oldest first.
    const std::vector<URLRequest>& loadedRequests() const { return requests_; }

    void addObserver(const void* owner, Observer fn);
    void removeObserver(const void* owner);

    // ---- The page's side ----
    void finishLoad(std::string title = "");
    void failLoad(std::string error);
    void setTitle(std::string title);
    void setEstimatedProgress(double progress);
    // A person follows a link on the page.
    bool userTapLink(const std::string& url);
    // A tap at a point of the view: a link there is followed.  False when none is.
    bool tapPage(Point inView);
    // How every web view answers loads when played (tests and the demo); it
    // takes over from the fetcher.  Without either, a page finishes on the
    // next turn of the run loop with no title.
    static void setPageLoader(PageLoader loader);
    static void resetPageLoader();
    // Where pages and pictures come from for real (one per environment).
    static void setFetcher(std::shared_ptr<WebFetcher> fetcher);
    static std::shared_ptr<WebFetcher> fetcher();
    // What runs the pages' scripts (one per environment); none: scripts do not run.
    static void setScriptEngine(std::shared_ptr<WebScriptEngine> engine);
    static std::shared_ptr<WebScriptEngine> scriptEngine();

    // The page as laid out (nullptr before one arrives); what its scripts
    // changed since is laid out first, at once.
    const std::shared_ptr<WebDocument>& document() const;
    // The page as the screen shows it: what its scripts changed is laid out
    // first, but a large page being parsed again off the loop's thread
    // shows as it was until its new layout is ready.
    const std::shared_ptr<WebDocument>& shownDocument() const;
    // Pages of this size and more are parsed off the loop's thread, on
    // their load and after their scripts changed them.
    static constexpr std::size_t kParseAheadBytes = 256 * 1024;
    // A page is shown and every picture it names has arrived or failed.
    bool picturesArrived() const;
    // The page's script context (nullptr without an engine or a page).
    WebScriptPage* scriptPage() const { return script_.get(); }
    // The page's scripts changed it: laid out again from this HTML, keeping
    // its place and its pictures; a large page in a later turn.
    void replacePage(std::string html);
    // A large page's change is being parsed: the page shown is older than its HTML.
    bool replacingPage() const { return replacing_; }
    // While set (by the page's scripts, for their reads), a layout the view
    // must do at once is done off the loop's thread within it: goOn hears
    // the seconds it took since it last asked, and once it gives up the page
    // stays as shown, its change laid out in a later turn.
    void setLayoutBound(std::function<bool(double)> goOn) { layoutBound_ = std::move(goOn); }
    // The page's script goes to an address (through should-start, like a
    // link).  byPerson: a handler of the person's tap asked for it.
    void navigateFromScript(const std::string& url, bool byPerson = false);
    // The shown page's load was started by a script of the page before it on
    // its own (not by the person's tap, nor by the app).
    bool loadedByScript() const { return loadedByScript_; }
    // What its pages hand on to those their scripts load (the view's engine's).
    WebScriptLoads& scriptLoads() { return scriptLoads_; }
    // A "javascript:" address: it runs in the page and loads nothing.
    static bool isScriptAddress(const std::string& url);
    // The page moved within its document (its history, by its script): the
    // address changes, nothing loads; push: the entry before it goes on the
    // back list, else it is replaced.  Going back and forth over such
    // entries stays in the document too and tells the page's scripts.
    void navigateWithinPage(const std::string& url, bool push);

    // ---- Scripts ----
    // Messages the page posts under a name (the newer web view's bridge).
    void addScriptMessageHandler(const std::string& name, std::function<void(const Value& body)> handler);
    void removeScriptMessageHandler(const std::string& name);
    bool hasScriptMessageHandler(const std::string& name) const { return handlers_.count(name) > 0; }
    // The page posts a message; false when no handler has the name.
    bool postScriptMessage(const std::string& name, const Value& body);

    // Recorded now; the completion hears the script's value (what
    // scriptEvaluator gives, when set), null and an error when it threw or
    // no script runs.  A script with a completion runs in the page at a later
    // turn, in the order asked, and its completion at once after it (a
    // promise's once it settles), as the platform runs it in the page's own
    // process: what the view reported before the value was read (a picture's
    // new height) is never heard after it.  One without runs at once unless
    // such a script waits before it.
    using Evaluated = std::function<void(const Value& result, const std::string& error)>;
    void evaluateJavaScript(const std::string& script, Evaluated completion = {});
    const std::vector<std::string>& evaluatedScripts() const { return scripts_; }
    // Overrides the page's scripts in tests that play a page's answers.
    std::function<Value(const std::string& script)> scriptEvaluator;
    // The page's uncaught script errors ("message" at its line), after they are logged.
    std::function<void(const std::string& error)> scriptErrorHandler;

    // Objects published by name in the older web view's script context.  A
    // new page starts with an empty context.
    void setScriptObject(const std::string& name, std::map<std::string, ScriptMethod> methods);
    void removeScriptObject(const std::string& name);
    bool hasScriptObject(const std::string& name) const { return objects_.count(name) > 0; }
    std::vector<std::string> scriptObjectNames() const;
    std::vector<std::string> scriptObjectMethods(const std::string& name) const;
    // The page calls name.method(args); nullopt when there is no such object or method.
    std::optional<Value> callScriptObject(const std::string& name, const std::string& method, const Array& args = {});

    // Dialogs the page raises, answered by the delegate.
    void pageAlert(const std::string& message);
    bool pageConfirm(const std::string& message);
    // The page's script resumes in `resume` with the answer, which the
    // delegate may give later; false at once without a delegate.  A second
    // answer from the delegate is ignored.
    void pageConfirm(const std::string& message, std::function<void(bool)> resume);
    // A confirm panel is waiting for its answer.
    bool isConfirmPending() const { return *pendingConfirms_ > 0; }
    std::optional<std::string> pagePrompt(const std::string& prompt, const std::string& defaultText = "");

    void layoutSubviews() override;

private:
    void start(URLRequest request, WebNavigationType type, bool record, bool byScript = false);
    void setHtml(std::string html);
    void fetch(const URLRequest& request, unsigned serial);
    bool redirected(const URLRequest& hop, unsigned serial);
    // The page's HTML shown in steps: laid out, its pictures asked for, its
    // scripts run; then shown runs (not when the view moved on meanwhile).
    using Shown = std::function<void(WebView&)>;
    void showPage(Shown shown);
    // The page's HTML parsed (off the loop's thread when large); then runs
    // in a later turn with it, unless another page or HTML came meanwhile.
    void parsePage(std::function<void(WebView&, std::shared_ptr<WebDocument>)> then);
    // The HTML parsed and laid out off the loop's thread with the pictures
    // the page has; then handed over in a turn of its own (WebHandOver) with
    // the version of the HTML it holds, while the view lives.
    void prepareLarge(std::function<void(WebView&, std::shared_ptr<WebDocument>&, unsigned version)> then);
    // The work that parses the HTML as it now is and lays it out at the
    // view's width with the pictures the page has, into page (on any thread).
    std::function<void()> pageMaking(std::shared_ptr<std::shared_ptr<WebDocument>> page) const;
    // One parse of a changed large page at a time: what changes while it is
    // on its way is parsed once it is back, from the HTML as it then is; the
    // page it brings is shown meanwhile when newer than the one shown.
    void parseReplacement();
    // A changed page put in place of the one shown, keeping its place.
    void showReplaced(std::shared_ptr<WebDocument> page, unsigned version);
    // The changed page parsed and shown now; a parse of it on its way is not shown.
    void finishReplacing();
    void layOutShown(std::shared_ptr<WebDocument> page, Shown shown);
    // The address's fragment brought into view (WebFragment).
    void scrollToFragment();
    // Back (-1) or forward (1) to an entry of the shown document.
    void traverseWithinPage(int step);
    // A page put in place of the one shown: given the pictures this page
    // has, laid out at the view's width unless it is already, and the
    // pictures it names that have not come asked for.
    void takePage(std::shared_ptr<WebDocument> page);
    void fetchPictures();
    // A large page's document goes off the loop's thread (WebHandOver).
    static void dropPage(std::shared_ptr<WebDocument> page);
    void startScripts(Shown shown);
    // A step of the page being shown (its scripts started, its load
    // finished), in a later turn of the run loop, among the work that shares
    // the turn's bound across pages (RunLoop::postInTurn).
    void nextStep(std::function<void(WebView&)> step);
    void relayoutPage();
    // The app's script run now; its completion hears it at once, or once its promise settles.
    void runAppScript(const std::string& script, Evaluated completion);
    // The app's scripts waiting for their turn, with their completions.
    struct WaitingScripts {
        std::deque<std::pair<std::string, Evaluated>> scripts;
        bool posted = false;
    };
    static void runWaitingScripts(const std::weak_ptr<View>& view, const std::shared_ptr<WaitingScripts>& waiting);
    // The page's script context the app's scripts run in (a blank page's when none was loaded).
    WebScriptPage* scriptPageToEvaluate();
    // Dropped on the next turn: a context may be replaced from inside its own script.
    void retireScriptPage();
    void notify(Change c);

    std::weak_ptr<WebViewDelegate> delegate_;
    std::shared_ptr<ScrollView> scrollView_;
    URLRequest request_;
    std::string url_;
    std::shared_ptr<const std::string> html_ = std::make_shared<const std::string>();
    std::string title_;
    std::optional<std::string> pageTitle_;  // the page's side set it since its HTML was given
    double progress_ = 0;
    bool loading_ = false;
    bool htmlGiven_ = false;  // loadHTMLString: nothing to fetch
    bool loadedByScript_ = false;
    WebScriptLoads scriptLoads_;
    unsigned serial_ = 0;
    unsigned htmlVersion_ = 0;  // of html_ (and of the load), which a page parsed must still hold
    unsigned shownVersion_ = 0;  // of the HTML document_ was parsed from
    unsigned parsing_ = 0;       // of the HTML a large change's parse on its way holds (0: none)
    bool replacing_ = false;    // html_ changed; document_ shows the page before it
    std::function<bool(double)> layoutBound_;
    Shown whenReplaced_;        // the load finishes once the change is shown
    std::vector<URLRequest> back_;
    std::vector<URLRequest> forward_;
    // The entries at the ends of the lists that are of the shown document.
    std::size_t pageBack_ = 0;
    std::size_t pageForward_ = 0;
    // Where the fragment put the page, while the person has not moved it since.
    std::optional<double> fragmentOffset_;
    std::vector<URLRequest> requests_;
    struct Entry {
        const void* owner;
        Observer fn;
    };
    std::vector<Entry> observers_;
    std::map<std::string, std::function<void(const Value&)>> handlers_;
    std::map<std::string, std::map<std::string, ScriptMethod>> objects_;
    std::vector<std::string> scripts_;
    // Shared with the turn that runs them, which may outlive the view.
    std::shared_ptr<WaitingScripts> waitingScripts_ = std::make_shared<WaitingScripts>();
    std::shared_ptr<WebDocument> document_;
    std::unique_ptr<WebScriptPage> script_;
    std::map<std::string, ImagePtr> pictures_;  // of this page, kept across its changes
    std::set<std::string> picturesFailed_;      // of this page, asked again when it changes
    std::shared_ptr<GestureRecognizerDelegate> linkTaps_;
    // Shared with the answers, which may outlive the view.
    std::shared_ptr<int> pendingConfirms_ = std::make_shared<int>(0);
};

using WebViewPtr = std::shared_ptr<WebView>;

}  // namespace kit
