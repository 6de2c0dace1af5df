#pragma once
// A web view without a web engine.  Loads go through the navigation
// delegate (should-start, did-start, did-finish or did-fail); the page's
// side — its title, progress, script messages, calls on published script
// objects and script dialogs — is played by the test driver or by a page
// loader hook.  Scripts the app evaluates are recorded.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"

namespace kit {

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
    enum class Change { URL, Title, Progress, Loading };
    using Observer = std::function<void(WebView&, Change)>;
    using ScriptMethod = std::function<Value(const Array& args)>;
    // nullopt: the load stays pending until finishLoad() or failLoad().
    using PageLoader = std::function<std::optional<WebPage>(const URLRequest&)>;

    WebView();
    explicit WebView(const Rect& frame);
    std::string_view className() const override { return "WebView"; }

    void setDelegate(std::weak_ptr<WebViewDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
    const std::shared_ptr<ScrollView>& scrollView() const { return scrollView_; }
    bool scalesPageToFit = false;
    std::string customUserAgent;

    // ---- Loading ----
    void loadRequest(URLRequest request);
    void loadHTMLString(std::string html, std::string baseURL = "");
    void reload();
    void stopLoading();
    bool canGoBack() const { return !back_.empty(); }
    bool canGoForward() const { return !forward_.empty(); }
    void goBack();
    void goForward();

    const std::string& url() const { return url_; }
    const URLRequest& request() const { return request_; }
    const std::string& html() const { return html_; }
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
    // How every web view answers loads (tests and the demo); by default a
    // page finishes on the next turn of the run loop with no title.
    static void setPageLoader(PageLoader loader);
    static void resetPageLoader();

    // ---- Scripts ----
    // Messages the page posts under a name (the newer web view's bridge).
    void addScriptMessageHandler(const std::string& name, std::function<void(const Value& body)> handler);
    void removeScriptMessageHandler(const std::string& name);
    bool hasScriptMessageHandler(const std::string& name) const { return handlers_.count(name) > 0; }
    // The page posts a message; false when no handler has the name.
    bool postScriptMessage(const std::string& name, const Value& body);

    // Recorded; the completion runs on the next turn with what scriptEvaluator gives (null without one).
    void evaluateJavaScript(const std::string& script,
                            std::function<void(const Value& result, const std::string& error)> completion = {});
    // The older web view's synchronous form.
    std::string stringByEvaluatingJavaScript(const std::string& script);
    const std::vector<std::string>& evaluatedScripts() const { return scripts_; }
    std::function<Value(const std::string& script)> scriptEvaluator;

    // Objects published by name in the older web view's script context.  A
    // new page starts with an empty context.
    void setScriptObject(const std::string& name, std::map<std::string, ScriptMethod> methods);
    void removeScriptObject(const std::string& name);
    bool hasScriptObject(const std::string& name) const { return objects_.count(name) > 0; }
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
    void start(URLRequest request, WebNavigationType type, bool record);
    void notify(Change c);

    std::weak_ptr<WebViewDelegate> delegate_;
    std::shared_ptr<ScrollView> scrollView_;
    URLRequest request_;
    std::string url_;
    std::string html_;
    std::string title_;
    double progress_ = 0;
    bool loading_ = false;
    unsigned serial_ = 0;
    std::vector<URLRequest> back_;
    std::vector<URLRequest> forward_;
    std::vector<URLRequest> requests_;
    struct Entry {
        const void* owner;
        Observer fn;
    };
    std::vector<Entry> observers_;
    std::map<std::string, std::function<void(const Value&)>> handlers_;
    std::map<std::string, std::map<std::string, ScriptMethod>> objects_;
    std::vector<std::string> scripts_;
    // Shared with the answers, which may outlive the view.
    std::shared_ptr<int> pendingConfirms_ = std::make_shared<int>(0);
};

using WebViewPtr = std::shared_ptr<WebView>;

}  // namespace kit
