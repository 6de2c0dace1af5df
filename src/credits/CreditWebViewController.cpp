/*
 * Runs one page of the hosted mall. viewDidLoad builds the views and queues the first load, and
 * the web view's callbacks then drive the indicator, title, share description and reload button.
 * Navigation words arrive as notifications: the page that subscribed acts on the stack from
 * getNavCon, and a refresh travels as needRefreshUrl, which the uncovered page loads in
 * viewDidAppear. CreditMallState links the pages through the shared stack and the presented flag,
 * which must be set before a presented page's view loads.
 */
#include "src/credits/CreditWebViewController.h"

#include <functional>

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/foundation/Value.h"
#include "kit/ui/Color.h"
#include "kit/ui/Font.h"
#include "src/credits/CreditMallState.h"
#include "src/credits/CreditShareDescription.h"
#include "src/credits/CreditUrlHook.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr const char* kShareScript = "document.getElementById('duiba-share-url').getAttribute('content');";

using Handler = void (CreditWebViewController::*)(const kit::Notification&);

// The subscription holds the page weakly, so it does not keep the page alive. Locking keeps it
// alive while the handler runs, even if that handler pops it off its stack.
kit::ObserverToken observe(CreditWebViewController* page, const std::string& name, Handler handler) {
    auto weak = weakSelf<CreditWebViewController>(page);
    return kit::NotificationCenter::defaultCenter().addObserver(name, [weak, handler](const kit::Notification& n) {
        if (auto self = weak.lock()) ((*self).*handler)(n);
    });
}

}  // namespace

std::shared_ptr<CreditWebViewController> CreditWebViewController::initWithUrl(const std::string& url) {
    return initWithRequest(kit::URLRequest(url));
}

std::shared_ptr<CreditWebViewController> CreditWebViewController::initWithRequest(kit::URLRequest r) {
    auto page = std::make_shared<CreditWebViewController>();
    page->request = std::move(r);
    return page;
}

std::shared_ptr<CreditWebViewController> CreditWebViewController::initWithUrlByPresent(const std::string& url) {
    auto page = initWithUrl(url);
    std::weak_ptr<CreditWebViewController> weak = page;
    auto item = kit::BarButtonItem::withTitle("返回", [weak] {
        if (auto self = weak.lock()) self->dismiss();
    });
    item->style = kit::BarButtonItem::Style::Done;
    page->navigationItem().setLeftBarButtonItem(item);
    // With the flag set before the view loads, viewDidLoad leaves the shared stack alone and does
    // not subscribe a second time to the words observed here.
    CreditMallState::current().presented = true;
    page->observeNavigationWords();
    return page;
}

CreditWebViewController::~CreditWebViewController() {
    observations_.clear();
    if (webView) webView->webDelegate.reset();
    auto& state = CreditMallState::current();
    if (state.presented) return;
    // The stack can outlive its mall pages, and its weak pointer would then still lock. Forgetting
    // it once no mall page is left lets the next one, even on another stack, become the first.
    if (auto nav = state.stack.lock(); nav && !firstMallPage(*nav)) state.stack.reset();
}

void CreditWebViewController::observeNavigationWords() {
    observations_.push_back(observe(this, "dbnewopen", &CreditWebViewController::shouldNewOpen));
    observations_.push_back(observe(this, "dbbackrefresh", &CreditWebViewController::shouldBackRefresh));
    observations_.push_back(observe(this, "dbback", &CreditWebViewController::shouldBack));
    observations_.push_back(observe(this, "dbbackroot", &CreditWebViewController::shouldBackRoot));
    observations_.push_back(observe(this, "dbbackrootrefresh", &CreditWebViewController::shouldBackRootRefresh));
}

std::shared_ptr<CreditWebViewController> CreditWebViewController::firstMallPage(const kit::NavigationController& nav) {
    for (const auto& vc : nav.viewControllers()) {
        if (auto page = std::dynamic_pointer_cast<CreditWebViewController>(vc)) return page;
    }
    return nullptr;
}

void CreditWebViewController::viewDidLoad() {
    auto& state = CreditMallState::current();
    auto stack = state.stack.lock();
    // Just the first mall page takes the words, so one word gives one push or pop. With A below B,
    // B finds A first and does not subscribe; with no stack recorded, a page records its own.
    if (!state.presented && (!stack || firstMallPage(*stack).get() == this)) {
        state.stack = navigationController();
        observeNavigationWords();
    }
    // Subscribed before the web view exists, so setRefreshCurrentUrl has to check for it.
    observations_.push_back(observe(this, "duiba-autologin-visit", &CreditWebViewController::setRefreshCurrentUrl));

    BaseViewController::viewDidLoad();
    const auto& root = view();
    const kit::Rect bounds = root->bounds();
    // The address given here is merely kept in urlString; loading starts in the block queued
    // below.
    webView = std::make_shared<CreditWebView>(
        kit::Rect{0, kNavigationHeight, bounds.width, bounds.height - kNavigationHeight}, request.url);
    root->addSubview(webView);
    webView->webDelegate = weakSelf<CreditWebViewController>(this);
    webView->backgroundColor = kit::Color::rgb(245, 245, 245);
    auto weak = weakSelf<CreditWebViewController>(this);
    activity = std::make_shared<kit::ActivityIndicator>(kit::ActivityIndicator::Style::Gray);
    activity->color = kit::Color::black();
    // Centres a 10 by 10 square: a width of 320 puts its left edge at 155.
    activity->setFrame({bounds.width / 2 - 5, bounds.height / 2 - 5, 10, 10});
    activity->hidesWhenStopped = true;
    root->addSubview(activity);

    reloadButton = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    reloadButton->setFrame({0, bounds.height / 2 - 22, bounds.width, 44});
    reloadButton->setTitle("加载失败，点击重新加载");
    reloadButton->setTitleColor(kit::Color::rgb(102, 102, 102));
    reloadButton->titleLabel()->font = kit::Font::system(14);
    reloadButton->hidden = true;
    reloadButton->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        auto self = weak.lock();
        if (!self || !self->webView) return;
        self->reloadButton->hidden = true;
        self->webView->reload();
    });
    root->addSubview(reloadButton);

    shareTap_ = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    shareTap_->setFrame({bounds.width - 60, 20, 60, 44});
    shareTap_->setTitle("分享");
    shareTap_->setTitleColor(kit::Color::white());
    shareTap_->titleLabel()->font = kit::Font::system(15);
    shareTap_->hidden = true;
    // Forwarding to the bar item gives both buttons one path to onShareClick.
    shareTap_->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock(); self && self->shareButton) self->shareButton->trigger();
    });
    navigationView->addSubview(shareTap_);

    // Whatever ends a load (a finish, a failure, a hop the hook refused) stops the indicator.
    webView->addObserver(this, [weak](kit::WebView& v, kit::WebView::Change change) {
        auto self = weak.lock();
        if (self && change == kit::WebView::Change::Loading && !v.isLoading() && self->activity) {
            self->activity->stopAnimating();
        }
    });
    // The load starts on the next turn, as a web view's loads do: the page's
    // push has ended by then, so a word met at once can push or pop in turn,
    // and the page has appeared with the mall's agent registered.
    kit::RunLoop::main().post([weak] {
        if (auto self = weak.lock()) self->webView->loadRequest(self->request);
    });
    setTitle("加载中");
}

// viewWillDisappear registers the plain agent, so each appearance has to register the mall's
// again.
void CreditWebViewController::viewWillAppear(bool) { registerUserAgent(mallUserAgent()); }

void CreditWebViewController::viewDidAppear(bool) {
    const kit::Rect bounds = view()->bounds();
    webView->setFrame({0, kNavigationHeight, bounds.width, bounds.height - kNavigationHeight});
    if (needRefreshUrl) {
        std::string url = std::move(*needRefreshUrl);
        // Moving the string out leaves the optional engaged, so without the reset the next
        // appearance would load again.
        needRefreshUrl.reset();
        webView->loadRequest(kit::URLRequest(std::move(url)));
    }
}

void CreditWebViewController::viewWillDisappear(bool) { registerUserAgent(plainUserAgent()); }

// viewWillAppear reads this while building its argument, before registering the mall's agent. The
// cached text therefore predates the suffix, and mallUserAgent does not add it twice.
std::string CreditWebViewController::plainUserAgent() {
    auto& state = CreditMallState::current();
    if (!state.plainUserAgent) {
        // What a fresh page's navigator.userAgent says, read without running a page.
        state.plainUserAgent = std::make_shared<kit::WebView>(kit::Rect{})->userAgent();
    }
    return *state.plainUserAgent;
}

std::string CreditWebViewController::mallUserAgent() {
    return plainUserAgent() + " Duiba/" + kAgentVersion;
}

void CreditWebViewController::registerUserAgent(const std::string& agent) {
    kit::UserDefaults::standard().registerDefaults(kit::Value{{"UserAgent", agent}});
}

void CreditWebViewController::dismiss() {
    if (auto nav = navigationController()) nav->dismissViewController(true);
}

void CreditWebViewController::refreshParentPage(const kit::URLRequest& r) {
    if (webView) webView->loadRequest(r);
}

std::shared_ptr<kit::NavigationController> CreditWebViewController::getNavCon() {
    // A presented page acts on the navigation controller it sits in; the shared stack plays no
    // part.
    if (CreditMallState::current().presented) return navigationController();
    // The words belong to the stack's first mall page: one that has left the
    // stack (kept alive by whatever still holds it) must not push a second
    // page for the same word.
    auto nav = CreditMallState::current().stack.lock();
    return nav && firstMallPage(*nav).get() == this ? nav : nullptr;
}

void CreditWebViewController::shouldNewOpen(const kit::Notification& n) {
    const std::string url = n.userInfo.get("url").stringValue();
    // The address comes from a web page: it never picks a local file or a script.
    if (!CreditUrlHook::isWebAddress(url)) return;
    auto nav = getNavCon();
    if (!nav) return;
    auto page = initWithRequest(kit::URLRequest(url));
    // A pushed page's back button takes its title from the page beneath, so the item is set on the
    // current top before the push.
    if (auto top = nav->topViewController()) {
        top->navigationItem().setBackBarButtonItem(kit::BarButtonItem::withTitle("返回"));
    }
    nav->pushViewController(page, true);
}

void CreditWebViewController::shouldBack(const kit::Notification&) {
    if (auto nav = getNavCon()) nav->popViewController(true);
}

void CreditWebViewController::shouldBackRefresh(const kit::Notification& n) {
    auto nav = getNavCon();
    if (!nav) return;
    const auto& stack = nav->viewControllers();
    // The last entry is the top, so of three pages index 1 is the one beneath. Its address is set
    // before the pop because its viewDidAppear looks for it; a page of another kind is simply
    // uncovered.
    if (stack.size() >= 2) {
        if (auto below = std::dynamic_pointer_cast<CreditWebViewController>(stack[stack.size() - 2])) {
            below->needRefreshUrl = n.userInfo.get("url").stringValue();
        }
    }
    nav->popViewController(true);
}

void CreditWebViewController::shouldBackRoot(const kit::Notification&) {
    auto nav = getNavCon();
    if (!nav) return;
    // Without the presented flag, getNavCon gives a stack just when this page is its first mall
    // page, so the single pop below can be reached in presented mode alone.
    if (auto first = firstMallPage(*nav)) {
        nav->popToViewController(first, true);
    } else {
        nav->popViewController(true);
    }
}

void CreditWebViewController::shouldBackRootRefresh(const kit::Notification& n) {
    auto nav = getNavCon();
    if (!nav) return;
    if (auto first = firstMallPage(*nav)) {
        // Set before the pop, so that the first page finds it in viewDidAppear.
        first->needRefreshUrl = n.userInfo.get("url").stringValue();
        nav->popToViewController(first, true);
    } else {
        nav->popViewController(true);
    }
}

// An auto-login visit in one page marks the others: each keeps the address its web view currently
// requests, not the one it was opened with, and loads it on its next appearance. The visiting page
// is skipped by its id, as its own load goes on.
void CreditWebViewController::setRefreshCurrentUrl(const kit::Notification& n) {
    if (!webView || n.userInfo.get("webView").integerValue() == webView->identity()) return;
    needRefreshUrl = webView->request().url;
}

// The button and the indicator exist by now: viewDidLoad creates both before the queued first load
// runs.
void CreditWebViewController::didStartLoad(kit::WebView&) {
    reloadButton->hidden = true;
    activity->startAnimating();
}

// Both scripts answer through callbacks that may come after the page is gone. The share script
// throws on a document without the element; the error argument is ignored and the value alone is
// passed on.
void CreditWebViewController::didFinishLoad(kit::WebView&) {
    auto weak = weakSelf<CreditWebViewController>(this);
    webView->evaluateJavaScript("document.title", [weak](const kit::Value& title, const std::string&) {
        if (auto self = weak.lock()) self->setTitle(title.stringValue());
    });
    webView->evaluateJavaScript(kShareScript, [weak](const kit::Value& text, const std::string&) {
        if (auto self = weak.lock()) self->showShareDescription(text.stringValue());
    });
    activity->stopAnimating();
}

void CreditWebViewController::showShareDescription(const std::string& text) {
    auto& item = navigationItem();
    if (text.empty()) {
        // A right item set by other code stays; just the page's own is taken down.
        if (shareButton && item.rightBarButtonItem() == shareButton) item.setRightBarButtonItem(nullptr);
        return updateShareTap();
    }
    auto parts = CreditShareDescription::parse(text);
    if (!parts) return;
    shareUrl = std::move(parts->url);
    shareThumbnail = std::move(parts->thumbnail);
    shareTitle = std::move(parts->title);
    shareSubtitle = std::move(parts->subtitle);
    // One item serves all later descriptions, since onShareClick reads the share fields at the
    // time of the tap.
    if (!shareButton) {
        auto weak = weakSelf<CreditWebViewController>(this);
        shareButton = kit::BarButtonItem::withTitle("分享", [weak] {
            if (auto self = weak.lock()) self->onShareClick();
        });
    }
    if (!item.rightBarButtonItem()) item.setRightBarButtonItem(shareButton);
    updateShareTap();
}

// The in-view button shows exactly while shareButton is the right bar item, so this has to run
// after each change of that item.
void CreditWebViewController::updateShareTap() {
    if (shareTap_) shareTap_->hidden = !shareButton || navigationItem().rightBarButtonItem() != shareButton;
}

// Failures are the page's to show: the indicator has stopped, and a tap loads the page again.
void CreditWebViewController::didFailLoad(kit::WebView&, const std::string&) {
    activity->stopAnimating();
    reloadButton->hidden = false;
}

void CreditWebViewController::onShareClick() {
    // Web view ids start at 1, so 0 stands for a page whose web view has not been made.
    kit::NotificationCenter::defaultCenter().post(
        "duiba-share-click", kit::Value(webView ? webView->identity() : 0),
        kit::Value{{"shareUrl", shareUrl},
                   {"shareThumbnail", shareThumbnail},
                   {"shareTitle", shareTitle},
                   {"shareSubtitle", shareSubtitle}});
}

}  // namespace client
