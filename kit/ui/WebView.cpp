#include "kit/ui/WebView.h"

#include "kit/foundation/Environment.h"

#include <algorithm>

#include "kit/foundation/RunLoop.h"

namespace kit {

namespace {
WebView::PageLoader& loader() {
    struct Slot {
        WebView::PageLoader value;
    };
    return Environment::current().get<Slot>().value;
}
}  // namespace

WebView::WebView() : WebView(Rect{}) {}

WebView::WebView(const Rect& frame) : View(frame) {
    backgroundColor = Color::white();
    scrollView_ = std::make_shared<ScrollView>(bounds());
    scrollView_->autoresizingMask = Autoresize::FlexibleSize;
    addSubview(scrollView_);
}

void WebView::layoutSubviews() { scrollView_->setFrame(bounds()); }

void WebView::setPageLoader(PageLoader l) { loader() = std::move(l); }
void WebView::resetPageLoader() { loader() = nullptr; }

void WebView::addObserver(const void* owner, Observer fn) {
    if (fn) observers_.push_back({owner, std::move(fn)});
}

void WebView::removeObserver(const void* owner) {
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(), [&](auto& e) { return e.owner == owner; }),
                     observers_.end());
}

void WebView::notify(Change c) {
    auto keep = weak_from_this().lock();
    auto copy = observers_;
    for (auto& e : copy) e.fn(*this, c);
}

void WebView::start(URLRequest request, WebNavigationType type, bool record) {
    auto keep = weak_from_this().lock();
    if (auto d = delegate(); d && !d->shouldStartLoad(*this, request, type)) return;
    if (record && !request_.url.empty()) {
        back_.push_back(request_);
        forward_.clear();
    }
    request_ = request;
    requests_.push_back(request);
    url_ = request.url;
    objects_.clear();  // a new page, a new script context
    loading_ = true;
    progress_ = 0.1;
    unsigned serial = ++serial_;
    notify(Change::URL);
    notify(Change::Loading);
    notify(Change::Progress);
    if (auto d = delegate()) d->didStartLoad(*this);

    std::optional<WebPage> page = WebPage{};
    if (loader()) page = loader()(request);
    if (!page) return;  // the driver finishes it
    std::weak_ptr<View> weak = weak_from_this();
    RunLoop::main().post([weak, serial, page = *page] {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (!self || self->serial_ != serial || !self->loading_) return;
        if (!page.html.empty()) self->html_ = page.html;
        if (page.error) {
            self->failLoad(*page.error);
        } else {
            self->finishLoad(page.title);
        }
    });
}

void WebView::loadRequest(URLRequest request) {
    html_.clear();
    start(std::move(request), WebNavigationType::Other, true);
}

void WebView::loadHTMLString(std::string html, std::string baseURL) {
    URLRequest r;
    r.url = baseURL.empty() ? "about:blank" : baseURL;
    html_ = std::move(html);
    start(std::move(r), WebNavigationType::Other, true);
}

void WebView::reload() {
    if (!request_.url.empty()) start(request_, WebNavigationType::Reload, false);
}

void WebView::stopLoading() {
    if (!loading_) return;
    loading_ = false;
    ++serial_;
    notify(Change::Loading);
}

void WebView::goBack() {
    if (back_.empty()) return;
    auto r = back_.back();
    back_.pop_back();
    forward_.push_back(request_);
    start(std::move(r), WebNavigationType::BackForward, false);
}

void WebView::goForward() {
    if (forward_.empty()) return;
    auto r = forward_.back();
    forward_.pop_back();
    back_.push_back(request_);
    start(std::move(r), WebNavigationType::BackForward, false);
}

void WebView::finishLoad(std::string title) {
    if (!loading_) return;
    auto keep = weak_from_this().lock();
    loading_ = false;
    progress_ = 1;
    if (!title.empty()) {  // a page without a title keeps what the page side set
        title_ = std::move(title);
        notify(Change::Title);
    }
    notify(Change::Progress);
    notify(Change::Loading);
    if (auto d = delegate()) d->didFinishLoad(*this);
}

void WebView::failLoad(std::string error) {
    if (!loading_) return;
    auto keep = weak_from_this().lock();
    loading_ = false;
    notify(Change::Loading);
    if (auto d = delegate()) d->didFailLoad(*this, error);
}

void WebView::setTitle(std::string title) {
    title_ = std::move(title);
    notify(Change::Title);
}

void WebView::setEstimatedProgress(double p) {
    progress_ = std::clamp(p, 0.0, 1.0);
    notify(Change::Progress);
}

bool WebView::userTapLink(const std::string& url) {
    URLRequest r;
    r.url = url;
    std::size_t before = requests_.size();
    html_.clear();
    start(std::move(r), WebNavigationType::LinkClicked, true);
    return requests_.size() > before;
}

void WebView::addScriptMessageHandler(const std::string& name, std::function<void(const Value&)> handler) {
    if (handler) handlers_[name] = std::move(handler);
}

void WebView::removeScriptMessageHandler(const std::string& name) { handlers_.erase(name); }

bool WebView::postScriptMessage(const std::string& name, const Value& body) {
    auto it = handlers_.find(name);
    if (it == handlers_.end()) return false;
    auto keep = weak_from_this().lock();
    auto fn = it->second;
    fn(body);
    return true;
}

void WebView::evaluateJavaScript(const std::string& script,
                                 std::function<void(const Value&, const std::string&)> completion) {
    scripts_.push_back(script);
    if (!completion) return;
    Value result = scriptEvaluator ? scriptEvaluator(script) : Value();
    RunLoop::main().post([completion = std::move(completion), result] { completion(result, ""); });
}

std::string WebView::stringByEvaluatingJavaScript(const std::string& script) {
    scripts_.push_back(script);
    return scriptEvaluator ? scriptEvaluator(script).stringValue() : std::string();
}

void WebView::setScriptObject(const std::string& name, std::map<std::string, ScriptMethod> methods) {
    objects_[name] = std::move(methods);
}

void WebView::removeScriptObject(const std::string& name) { objects_.erase(name); }

std::optional<Value> WebView::callScriptObject(const std::string& name, const std::string& method, const Array& args) {
    auto o = objects_.find(name);
    if (o == objects_.end()) return std::nullopt;
    auto m = o->second.find(method);
    if (m == o->second.end() || !m->second) return std::nullopt;
    auto keep = weak_from_this().lock();
    auto fn = m->second;
    return fn(args);
}

void WebView::pageAlert(const std::string& message) {
    if (auto d = delegate()) d->runScriptAlert(*this, message);
}

bool WebView::pageConfirm(const std::string& message) {
    auto d = delegate();
    return d && d->runScriptConfirm(*this, message);
}

void WebView::pageConfirm(const std::string& message, std::function<void(bool)> resume) {
    auto d = delegate();
    if (!d) {
        if (resume) resume(false);
        return;
    }
    ++*pendingConfirms_;
    auto answered = std::make_shared<bool>(false);
    d->runScriptConfirmPanel(*this, message, [pending = pendingConfirms_, answered, resume = std::move(resume)](bool ok) {
        if (*answered) return;
        *answered = true;
        --*pending;
        if (resume) resume(ok);
    });
}

std::optional<std::string> WebView::pagePrompt(const std::string& prompt, const std::string& defaultText) {
    auto d = delegate();
    return d ? d->runScriptPrompt(*this, prompt, defaultText) : std::nullopt;
}

}  // namespace kit
