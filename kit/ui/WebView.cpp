#include "kit/ui/WebView.h"

#include "kit/foundation/Environment.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/foundation/WaitedWork.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/WebFragment.h"
#include "kit/ui/WebHandOver.h"

namespace kit {

namespace {
WebView::PageLoader& loader() {
    struct Slot {
        WebView::PageLoader value;
    };
    return Environment::current().get<Slot>().value;
}

std::shared_ptr<WebFetcher>& fetcherSlot() {
    struct Slot {
        std::shared_ptr<WebFetcher> value;
    };
    return Environment::current().get<Slot>().value;
}

std::shared_ptr<WebScriptEngine>& engineSlot() {
    struct Slot {
        std::shared_ptr<WebScriptEngine> value;
    };
    return Environment::current().get<Slot>().value;
}

constexpr const char* kDefaultUserAgent = "Mozilla/5.0 (Linux; Mobile) VantrelKit/1.0";

// The web view whose scroll view the recognizer sits on.
std::shared_ptr<WebView> pageOf(const GestureRecognizer& g) {
    auto scroll = g.viewPtr();
    return scroll ? std::dynamic_pointer_cast<WebView>(scroll->superview()) : nullptr;
}

// A tap on the page begins only over a link, so other taps reach what is under the page.
class LinkTaps final : public GestureRecognizerDelegate {
public:
    bool shouldBegin(GestureRecognizer& g) override {
        auto web = pageOf(g);
        if (!web || !web->document()) return false;
        const Point p = g.locationInView(web->scrollView().get());
        return web->document()->linkAt(p).has_value() || (web->scriptPage() && web->scriptPage()->listensAt(p));
    }
};
}  // namespace

WebView::WebView() : WebView(Rect{}) {}

WebView::WebView(const Rect& frame) : View(frame) {
    backgroundColor = Color::white();
    scrollView_ = std::make_shared<ScrollView>(bounds());
    scrollView_->autoresizingMask = Autoresize::FlexibleSize;
    addSubview(scrollView_);
    linkTaps_ = std::make_shared<LinkTaps>();
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->cancelsTouchesInView = false;
    tap->delegate = linkTaps_;
    tap->addTarget(this, [](GestureRecognizer& g) {
        if (auto web = pageOf(g)) web->tapPage(g.locationInView(web.get()));
    });
    scrollView_->addGestureRecognizer(tap);
}

bool WebView::isScriptAddress(const std::string& url) {
    return url.size() >= 11 && text::toLower(url.substr(0, 11)) == "javascript:";
}

// A page's script holds its view while it runs, so the view never goes under it.
WebView::~WebView() { dropPage(std::move(document_)); }

void WebView::setHtml(std::string html) { html_ = std::make_shared<const std::string>(std::move(html)); }

void WebView::dropPage(std::shared_ptr<WebDocument> page) {
    if (page && page->htmlBytes() >= kParseAheadBytes) WebHandOver::release(std::move(page));
}

void WebView::retireScriptPage() {
    if (!script_) return;
    std::shared_ptr<WebScriptPage> old(std::move(script_));
    old->leave();
    RunLoop::main().post([old] {});
}

void WebView::layoutSubviews() {
    scrollView_->setFrame(bounds());
    if (document_ && (document_->needsLayout() || document_->layoutWidth() != bounds().width)) relayoutPage();
}

void WebView::setPageLoader(PageLoader l) { loader() = std::move(l); }
void WebView::resetPageLoader() { loader() = nullptr; }
void WebView::setFetcher(std::shared_ptr<WebFetcher> f) { fetcherSlot() = std::move(f); }
std::shared_ptr<WebFetcher> WebView::fetcher() { return fetcherSlot(); }
void WebView::setScriptEngine(std::shared_ptr<WebScriptEngine> e) { engineSlot() = std::move(e); }
std::shared_ptr<WebScriptEngine> WebView::scriptEngine() { return engineSlot(); }

std::string WebView::userAgent() const {
    if (!customUserAgent.empty()) return customUserAgent;
    std::string registered = UserDefaults::standard().stringForKey("UserAgent");
    return registered.empty() ? kDefaultUserAgent : registered;
}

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

void WebView::start(URLRequest request, WebNavigationType type, bool record, bool byScript) {
    auto keep = weak_from_this().lock();
    if (isScriptAddress(request.url)) {
        // Runs in the page that holds it; nothing is loaded.
        if (script_) script_->runAddress(request.url);
        return;
    }
    if (auto d = delegate(); d && !d->shouldStartLoad(*this, request, type)) return;
    if (record && document_ && !htmlGiven_ && WebFragment::sameDocument(url_, request.url)) {
        // A fragment of the shown page: it is brought into view, nothing loads.
        const std::string old = url_;
        navigateWithinPage(request.url, true);
        scrollToFragment();
        if (script_) script_->movedWithinPage(old, 0);
        return;
    }
    pageBack_ = pageForward_ = 0;
    fragmentOffset_.reset();
    if (record && !request_.url.empty()) {
        back_.push_back(request_);
        forward_.clear();
    }
    request_ = request;
    requests_.push_back(request);
    url_ = request.url;
    loadedByScript_ = byScript;
    objects_.clear();  // a new page, a new script context
    retireScriptPage();
    pictures_.clear();
    picturesFailed_.clear();
    loading_ = true;
    progress_ = 0.1;
    unsigned serial = ++serial_;
    // A page on its way from the page before is not shown (a stopped load's still is).
    ++htmlVersion_;
    replacing_ = false;
    parsing_ = 0;
    whenReplaced_ = nullptr;
    pageTitle_.reset();
    notify(Change::URL);
    notify(Change::Loading);
    notify(Change::Progress);
    if (auto d = delegate()) d->didStartLoad(*this);

    dropPage(std::exchange(document_, nullptr));
    const bool given = htmlGiven_;
    htmlGiven_ = false;
    if (!given) setHtml({});
    std::optional<WebPage> page = WebPage{};
    if (loader()) {
        page = loader()(request);
    } else if (fetcher() && !given) {
        return fetch(request, serial);
    }
    if (!page) return;  // the driver finishes it
    std::weak_ptr<View> weak = weak_from_this();
    RunLoop::main().post([weak, serial, page = *page] {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (!self || self->serial_ != serial || !self->loading_) return;
        if (!page.html.empty()) self->setHtml(page.html);
        if (page.error) {
            self->failLoad(*page.error);
        } else {
            self->showPage([title = page.title](WebView& v) {
                // A played title wins; else the page's own.
                v.finishLoad(!title.empty() || !v.shownDocument() ? title : v.shownDocument()->title());
            });
        }
    });
}

void WebView::fetch(const URLRequest& request, unsigned serial) {
    URLRequest sent = request;
    if (!sent.headers.count("User-Agent")) sent.headers["User-Agent"] = userAgent();
    std::weak_ptr<View> weak = weak_from_this();
    auto self = [weak, serial]() -> std::shared_ptr<WebView> {
        auto v = std::static_pointer_cast<WebView>(weak.lock());
        return v && v->serial_ == serial && v->loading_ ? v : nullptr;
    };
    WebFetcher::Hooks hooks;
    hooks.redirect = [self, serial](const URLRequest& hop) {
        auto v = self();
        return v && v->redirected(hop, serial);
    };
    hooks.progress = [self](double p) {
        if (auto v = self()) v->setEstimatedProgress(std::max(v->progress_, p));
    };
    fetcher()->fetchPage(sent, std::move(hooks), [self](WebFetchedPage page) {
        auto v = self();
        if (!v) return;
        if (page.stopped) return v->stopLoading();
        if (page.error) return v->failLoad(*page.error);
        v->setHtml(std::move(page.html));
        v->showPage([](WebView& shown) { shown.finishLoad(shown.shownDocument() ? shown.shownDocument()->title() : ""); });
    });
}

bool WebView::redirected(const URLRequest& hop, unsigned serial) {
    auto keep = weak_from_this().lock();
    if (auto d = delegate(); d && !d->shouldStartLoad(*this, hop, WebNavigationType::Other)) return false;
    if (serial_ != serial || !loading_) return false;  // the delegate started another load
    request_ = hop;
    requests_.push_back(hop);
    url_ = hop.url;
    notify(Change::URL);
    return true;
}

// Each in a turn of its own, so that a large page does not hold one turn
// with its whole load: the page parsed, laid out (its pictures asked for),
// and its scripts run, over as many turns as they take.
void WebView::showPage(Shown shown) {
    if (html_->empty()) {
        dropPage(std::exchange(document_, nullptr));
        return shown(*this);
    }
    parsePage([shown = std::move(shown)](WebView& v, std::shared_ptr<WebDocument> page) mutable {
        if (v.loading_) v.layOutShown(std::move(page), std::move(shown));
    });
}

void WebView::parsePage(std::function<void(WebView&, std::shared_ptr<WebDocument>)> then) {
    const unsigned version = ++htmlVersion_;
    std::weak_ptr<View> weak = weak_from_this();
    auto current = [weak, version]() -> std::shared_ptr<WebView> {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        return self && self->htmlVersion_ == version ? self : nullptr;
    };
    if (html_->size() < kParseAheadBytes) {
        auto page = std::make_shared<WebDocument>(*html_, url_);
        RunLoop::main().postLater([current, page, then = std::move(then)] {
            if (auto v = current()) then(*v, page);
        });
        return;
    }
    prepareLarge([then = std::move(then)](WebView& v, std::shared_ptr<WebDocument>& page, unsigned parsed) {
        if (v.htmlVersion_ == parsed) then(v, std::move(page));
    });
}

void WebView::prepareLarge(std::function<void(WebView&, std::shared_ptr<WebDocument>&, unsigned)> then) {
    auto page = std::make_shared<std::shared_ptr<WebDocument>>();
    std::weak_ptr<View> weak = weak_from_this();
    WebHandOver::prepare(
        pageMaking(page),
        [page, weak, version = htmlVersion_, then = std::move(then)] {
            if (auto v = std::static_pointer_cast<WebView>(weak.lock())) then(*v, *page, version);
            dropPage(std::move(*page));  // not taken
        });
}

std::function<void()> WebView::pageMaking(std::shared_ptr<std::shared_ptr<WebDocument>> page) const {
    return [page = std::move(page), html = html_, url = url_, pictures = pictures_, width = bounds().width] {
        auto made = std::make_shared<WebDocument>(*html, url);
        for (const auto& [address, image] : pictures) made->setPicture(address, image);
        made->layout(width);
        *page = std::move(made);
    };
}

void WebView::nextStep(std::function<void(WebView&)> step) {
    std::weak_ptr<View> weak = weak_from_this();
    RunLoop::main().postInTurn([weak, serial = serial_, step = std::move(step)] {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        // Only while the view still loads this page.
        if (self && self->serial_ == serial && self->loading_) step(*self);
    });
}

void WebView::layOutShown(std::shared_ptr<WebDocument> page, Shown shown) {
    shownVersion_ = htmlVersion_;
    // A new page starts at its top, above which the content inset keeps its room.
    scrollView_->setContentOffset({0, -scrollView_->contentInset().top});
    takePage(std::move(page));
    scrollToFragment();
    auto engine = scriptEngine();
    if (!engine) return shown(*this);
    nextStep([shown = std::move(shown)](WebView& v) mutable { v.startScripts(std::move(shown)); });
}

void WebView::startScripts(Shown shown) {
    auto keep = weak_from_this().lock();
    const unsigned serial = serial_;
    auto engine = scriptEngine();
    auto page = engine ? engine->open(*this) : nullptr;
    if (serial_ != serial || script_) return;  // opening it moved on
    script_ = std::move(page);
    if (!script_) return shown(*this);
    std::weak_ptr<View> weak = weak_from_this();
    script_->start([weak, serial, shown = std::move(shown)] {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (!self || self->serial_ != serial || !self->loading_) return;
        if (self->replacing_) {
            self->whenReplaced_ = std::move(shown);
        } else {
            shown(*self);
        }
    });
}

void WebView::takePage(std::shared_ptr<WebDocument> page) {
    dropPage(std::exchange(document_, std::move(page)));
    if (pageTitle_) document_->setTitle(*pageTitle_);
    for (const auto& [url, image] : pictures_) document_->setPicture(url, image);
    relayoutPage();
    fetchPictures();
}

void WebView::fetchPictures() {
    auto f = fetcher();
    if (!f) return;
    std::weak_ptr<View> weak = weak_from_this();
    std::weak_ptr<WebDocument> page = document_;
    for (const auto& url : document_->pictureURLs()) {
        if (pictures_.count(url)) continue;
        picturesFailed_.erase(url);
        f->fetchPicture(url, [weak, page, url](ImagePtr image) {
            auto v = std::static_pointer_cast<WebView>(weak.lock());
            auto doc = page.lock();
            if (!v || !doc || v->document_ != doc) return;
            if (image) {
                v->pictures_[url] = image;
                doc->setPicture(url, std::move(image));
                v->relayoutPage();
            } else {
                v->picturesFailed_.insert(url);
            }
            v->notify(Change::Pictures);
        });
    }
}

const std::shared_ptr<WebDocument>& WebView::document() const {
    // Whoever reads the page itself needs it as it now is, what nothing draws
    // included: the HTML it holds is parsed here and now (the view's own
    // state, kept in step with html_).
    if (script_) script_->layOutNow(true);
    if (replacing_) const_cast<WebView*>(this)->finishReplacing();
    return document_;
}

const std::shared_ptr<WebDocument>& WebView::shownDocument() const {
    if (script_) script_->layOutNow(false);
    return document_;
}

bool WebView::picturesArrived() const {
    if (!document() || loading_) return false;
    // Nothing fetches pictures: none will come.
    if (!fetcher()) return true;
    const auto& urls = document_->pictureURLs();
    return std::all_of(urls.begin(), urls.end(), [this](const std::string& url) {
        return pictures_.count(url) > 0 || picturesFailed_.count(url) > 0;
    });
}

void WebView::replacePage(std::string html) {
    if (!document_) return;
    setHtml(std::move(html));
    ++htmlVersion_;
    pageTitle_.reset();  // the HTML holds the page's title
    if (html_->size() < kParseAheadBytes) return finishReplacing();
    replacing_ = true;
    if (!parsing_) parseReplacement();
}

void WebView::parseReplacement() {
    parsing_ = htmlVersion_;
    prepareLarge([](WebView& v, std::shared_ptr<WebDocument>& page, unsigned parsed) {
        if (v.parsing_ != parsed) return;  // another page came meanwhile
        v.parsing_ = 0;
        if (v.replacing_ && parsed > v.shownVersion_) v.showReplaced(std::move(page), parsed);
        // Changed again since: the HTML as it now is goes next.
        if (v.replacing_ && !v.parsing_) v.parseReplacement();
    });
}

void WebView::finishReplacing() {
    if (!layoutBound_) return showReplaced(std::make_shared<WebDocument>(*html_, url_), htmlVersion_);
    auto page = std::make_shared<std::shared_ptr<WebDocument>>();
    if (WaitedWork::run(pageMaking(page), layoutBound_)) return showReplaced(std::move(*page), htmlVersion_);
    if (!parsing_) parseReplacement();
}

void WebView::showReplaced(std::shared_ptr<WebDocument> page, unsigned version) {
    shownVersion_ = version;
    replacing_ = version != htmlVersion_;
    const Point offset = scrollView_->contentOffset();
    takePage(std::move(page));
    const double bottom = std::max(scrollView_->contentSize().height - scrollView_->bounds().height,
                                   -scrollView_->contentInset().top);
    scrollView_->setContentOffset({offset.x, std::min(offset.y, bottom)});
    if (replacing_) return;
    // What the page's scripts changed while this was parsed goes next.
    if (script_) script_->layOutNow(false);
    if (replacing_) return;
    if (auto shown = std::exchange(whenReplaced_, nullptr)) {
        // Not inside whoever asked for the page: the load finishes in a turn of its own.
        nextStep(std::move(shown));
    }
}

void WebView::navigateFromScript(const std::string& url, bool byPerson) {
    if (isScriptAddress(url)) {
        if (script_) script_->runAddress(url);
        return;
    }
    URLRequest r;
    r.url = url;
    start(std::move(r), WebNavigationType::Other, true, !byPerson);
}

void WebView::navigateWithinPage(const std::string& url, bool push) {
    if (push) {
        back_.push_back(request_);
        forward_.clear();
        ++pageBack_;
        pageForward_ = 0;
    }
    request_.url = url;
    url_ = url;
    notify(Change::URL);
}

void WebView::traverseWithinPage(int step) {
    auto& from = step < 0 ? back_ : forward_;
    auto& to = step < 0 ? forward_ : back_;
    to.push_back(request_);
    request_ = from.back();
    from.pop_back();
    (step < 0 ? pageBack_ : pageForward_) -= 1;
    (step < 0 ? pageForward_ : pageBack_) += 1;
    const std::string old = url_;
    url_ = request_.url;
    notify(Change::URL);
    if (WebFragment::of(old) != WebFragment::of(url_)) scrollToFragment();
    if (script_) script_->movedWithinPage(old, step);
}

void WebView::scrollToFragment() {
    auto fragment = WebFragment::of(url_);
    if (!document_ || !fragment) return;
    auto y = WebFragment::offsetFor(*document_, *scrollView_, *fragment);
    if (!y) return;
    scrollView_->setContentOffset({scrollView_->contentOffset().x, *y});
    fragmentOffset_ = *y;
}

void WebView::relayoutPage() {
    if (!document_) return;
    // Laid out for a reason of its own (a width, a picture), the page is laid
    // out as its scripts left it, what nothing drew before included: a new
    // width may show it.  Putting it in place lays it out here again.
    if (script_) script_->layOutNow(true);
    const double width = bounds().width;
    // A large page comes laid out from off the loop's thread.
    if (document_->needsLayout() || document_->layoutWidth() != width) document_->layout(width);
    scrollView_->setContentSize({width, std::ceil(document_->height())});
    // The page moved under its fragment (a picture arrived): it is followed
    // while the person has not scrolled away from it.
    if (fragmentOffset_ && scrollView_->contentOffset().y == *fragmentOffset_) scrollToFragment();
}

bool WebView::tapPage(Point inView) {
    if (!document()) return false;
    Point inPage = scrollView_->convertPointFrom(inView, this);
    auto link = document_->linkAt(inPage);
    if (script_ && script_->listensAt(inPage)) {
        auto keep = weak_from_this().lock();
        script_->tap(inPage, [view = weak_from_this(), serial = serial_, link](bool prevented) {
            auto self = std::static_pointer_cast<WebView>(view.lock());
            // A handler that prevented the default or went elsewhere ends the tap.
            if (!self || prevented || self->serial_ != serial || !link) return;
            self->userTapLink(*link);
        });
        return true;
    }
    return link && userTapLink(*link);
}

void WebView::loadRequest(URLRequest request) {
    start(std::move(request), WebNavigationType::Other, true);
}

void WebView::loadHTMLString(std::string html, std::string baseURL) {
    URLRequest r;
    r.url = baseURL.empty() ? "about:blank" : baseURL;
    setHtml(std::move(html));
    htmlGiven_ = true;
    start(std::move(r), WebNavigationType::Other, true);
    htmlGiven_ = false;
}

void WebView::reload(bool byScript) {
    if (!request_.url.empty()) start(request_, WebNavigationType::Reload, false, byScript);
}

void WebView::stopLoading() {
    if (!loading_) return;
    loading_ = false;
    ++serial_;
    // Stopped (a refused redirect hop, or by the app), the load has no
    // progress left to make either: a bar following it completes and goes.
    progress_ = 1;
    notify(Change::Progress);
    notify(Change::Loading);
}

void WebView::goBack(bool byScript) {
    if (back_.empty()) return;
    if (pageBack_ > 0) return traverseWithinPage(-1);
    auto r = back_.back();
    back_.pop_back();
    forward_.push_back(request_);
    start(std::move(r), WebNavigationType::BackForward, false, byScript);
}

void WebView::goForward(bool byScript) {
    if (forward_.empty()) return;
    if (pageForward_ > 0) return traverseWithinPage(1);
    auto r = forward_.back();
    forward_.pop_back();
    back_.push_back(request_);
    start(std::move(r), WebNavigationType::BackForward, false, byScript);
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
    // A load that ended, failed or not, has no progress left to make: a bar
    // following it completes and goes, as it does when a load finishes.
    progress_ = 1;
    notify(Change::Progress);
    notify(Change::Loading);
    if (auto d = delegate()) d->didFailLoad(*this, error);
}

void WebView::setTitle(std::string title) {
    title_ = title;
    // The page as laid out takes it in place, and so does one on its way from HTML that had the title before.
    if (document_) document_->setTitle(title);
    pageTitle_ = std::move(title);
    notify(Change::Title);
}

void WebView::setEstimatedProgress(double p) {
    progress_ = std::clamp(p, 0.0, 1.0);
    notify(Change::Progress);
}

bool WebView::userTapLink(const std::string& url) {
    if (isScriptAddress(url)) {
        if (script_) script_->runAddress(url);
        return true;
    }
    URLRequest r;
    r.url = url;
    std::size_t before = requests_.size();
    start(std::move(r), WebNavigationType::LinkClicked, true);
    // A fragment of the page is followed without a load.
    return requests_.size() > before || url_ == url;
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

void WebView::evaluateJavaScript(const std::string& script, Evaluated completion) {
    scripts_.push_back(script);
    WaitingScripts& waiting = *waitingScripts_;
    if (!completion && waiting.scripts.empty()) return runAppScript(script, nullptr);
    // Read and answered in one turn, nothing the view reports comes between.
    waiting.scripts.emplace_back(script, std::move(completion));
    if (std::exchange(waiting.posted, true)) return;
    // They enter the page's scripts: they share the turn's bound as the page's own entries do.
    RunLoop::main().postInTurn([view = weak_from_this(), waitingScripts = waitingScripts_] {
        runWaitingScripts(view, waitingScripts);
    });
}

void WebView::runWaitingScripts(const std::weak_ptr<View>& view, const std::shared_ptr<WaitingScripts>& waiting) {
    waiting->posted = false;
    // Those asked for meanwhile (by a completion) wait for a turn of their own.
    auto scripts = std::exchange(waiting->scripts, {});
    for (auto& [script, completion] : scripts) {
        if (auto self = std::static_pointer_cast<WebView>(view.lock())) {
            self->runAppScript(script, std::move(completion));
        } else if (completion) {
            completion(Value(), "the web view went before the script ran");
        }
    }
}

void WebView::runAppScript(const std::string& script, Evaluated completion) {
    if (scriptEvaluator) {
        const Value result = scriptEvaluator(script);
        if (completion) completion(result, "");
        return;
    }
    if (!scriptPageToEvaluate()) {
        if (completion) completion(Value(), "");
        return;
    }
    // A promise the script gives is answered once it settles, in a turn of its own.
    auto now = std::make_shared<std::optional<std::pair<Value, std::string>>>();
    auto inEntry = std::make_shared<bool>(true);
    auto keep = weak_from_this().lock();
    script_->evaluate(script, [now, inEntry, completion](const Value& result, const std::string& error) {
        if (*inEntry) {
            *now = std::make_pair(result, error);
        } else if (completion) {
            RunLoop::main().post([completion, result, error] { completion(result, error); });
        }
    });
    *inEntry = false;
    if (*now && completion) completion((*now)->first, (*now)->second);
}

WebScriptPage* WebView::scriptPageToEvaluate() {
    if (!script_ && !loading_ && scriptEngine()) {
        // A view with no page yet answers as a blank page does.
        if (auto engine = scriptEngine(); (script_ = engine->open(*this))) script_->start([] {});
    }
    return script_.get();
}

void WebView::setScriptObject(const std::string& name, std::map<std::string, ScriptMethod> methods) {
    objects_[name] = std::move(methods);
    if (script_) script_->publish(name);
}

std::vector<std::string> WebView::scriptObjectNames() const {
    std::vector<std::string> names;
    for (const auto& [name, methods] : objects_) names.push_back(name);
    return names;
}

std::vector<std::string> WebView::scriptObjectMethods(const std::string& name) const {
    std::vector<std::string> names;
    auto it = objects_.find(name);
    if (it == objects_.end()) return names;
    for (const auto& [method, fn] : it->second) names.push_back(method);
    return names;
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
