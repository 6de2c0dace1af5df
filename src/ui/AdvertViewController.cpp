/*
 * Shows one web page and keeps the title, the progress bar and the script bridge in step with it.
 * initView builds a single web view, stores it in one of two members depending on the system
 * version, and wires its delegate and observer before loading. Progress changes then flow to
 * showLoadProgress and titles to followPageTitle, where a fixed title wins. The delegate methods
 * tell the two kinds apart by comparing addresses with those members. publishScriptBridge stands
 * apart: it checks the loaded address against the configured hosts before it exposes anything to
 * the page.
 */
#include "src/ui/AdvertViewController.h"

#include <cctype>
#include <optional>
#include <string_view>

#include "kit/foundation/Log.h"
#include "kit/foundation/Screen.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/Text.h"
#include "kit/ui/Application.h"
#include "src/net/CommonUtils.h"
#include "src/ui/ColorExtensions.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr double kProgressBarHeight = 2;
constexpr double kProgressFadeDelay = 0.3;
constexpr double kProgressFadeDuration = 0.3;

// Whether the platform would make an address of the text at all: a scheme,
// something after it, and no character an address cannot hold.
bool isLoadableAddress(std::string_view url) {
    // Checks the spelling only. "https:" fails because nothing follows the colon, "1a:b" because a
    // scheme starts with a letter. A space or a raw non-ASCII byte fails in the last loop, so such
    // characters must already be percent-encoded.
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == url.size()) return false;
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = url[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F || std::string_view("<>\"{}|\\^`").find(c) != std::string_view::npos) return false;
    }
    return true;
}

struct Endpoint {
    std::string host;
    int port = -1;  // not given
};

// "user@host:port" (the host may be a bracketed IPv6 address).
std::optional<Endpoint> endpointOf(std::string_view authority) {
    // The last '@' ends the user part, so "a@b@host" gives "host".
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host = authority, port;
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        // The brackets stay in the host: "[::1]:8080" becomes host "[::1]" and port 8080, and the
        // colons inside are not mistaken for the port's.
        host = authority.substr(0, close + 1);
        std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return std::nullopt;
            port = rest.substr(1);
        }
    } else if (auto colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    // A fully qualified name may end in a dot; "example.com." and "example.com" have to compare
    // equal.
    if (!host.empty() && host.back() == '.') host.remove_suffix(1);
    if (host.empty()) return std::nullopt;
    Endpoint e{kit::text::toLower(host), -1};
    // "host:" with nothing after the colon keeps port -1, just like "host".
    if (!port.empty()) {
        // Five digits keep the sum well inside an int; 99999, the largest, is then turned down by
        // the range check.
        if (port.size() > 5) return std::nullopt;
        int value = 0;
        for (char c : port) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
            value = value * 10 + (c - '0');
        }
        if (value == 0 || value > 65535) return std::nullopt;
        e.port = value;
    }
    return e;
}

// The authority of "scheme://authority/...", ending where a browser ends it.
std::string_view authorityAfter(std::string_view url, std::size_t schemeEnd) {
    std::string_view rest = url.substr(schemeEnd + 3);
    return rest.substr(0, rest.find_first_of("/?#\\"));
}

bool matchesServiceHost(const std::string& setting, const Endpoint& page, int defaultPort) {
    // The setting may be "host", "host:port", "host/path" or a full address, whose scheme is
    // dropped. A port missing on either side becomes the page's default: for an https page the
    // setting "example.com" matches "example.com:443" but not "example.com:8443".
    std::string_view value = setting;
    if (auto scheme = value.find("://"); scheme != std::string_view::npos) {
        value = authorityAfter(value, scheme);
    } else {
        value = value.substr(0, value.find('/'));
    }
    auto service = endpointOf(value);
    if (!service || service->host != page.host) return false;
    const int pagePort = page.port < 0 ? defaultPort : page.port;
    return pagePort == (service->port < 0 ? defaultPort : service->port);
}

}  // namespace

AdvertViewController::~AdvertViewController() {
    // The observer is registered under the raw `this`, so it has to go before the object does.
    // Both pointers are null if the view was never built.
    if (wkWebView) wkWebView->removeObserver(this);
    if (webView) {
        webView->removeObserver(this);
        webView->setDelegate({});
    }
}

bool AdvertViewController::isServicePage(const std::string& url) {
    const auto scheme = url.find("://");
    if (scheme == std::string::npos) return false;
    const std::string name = kit::text::toLower(std::string_view(url).substr(0, scheme));
    if (name != "http" && name != "https") return false;
    auto page = endpointOf(authorityAfter(url, scheme));
    if (!page) return false;
    const int defaultPort = name == "https" ? 443 : 80;
    // The settings are read on each call, so a changed host counts from the next check. One match
    // is enough.
    for (const char* key : {"backend.host", "backend.web_host"}) {
        const std::string setting = kit::Settings::string(key);
        if (!setting.empty() && matchesServiceHost(setting, *page, defaultPort)) return true;
    }
    return false;
}

void AdvertViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    if (!titleName.empty()) setTitle(titleName);
    initView();
}

void AdvertViewController::initView() {
    const double width = kit::Screen::main().width, height = kit::Screen::main().height;
    const kit::Rect frame =
        isNewsGoto ? kit::Rect(0, 0, width, height) : kit::Rect(0, kNavigationHeight, width, height - kNavigationHeight);
    // Versions below 8 get the older view even when onlyUIWebView is off.
    const bool older = onlyUIWebView || CommonUtils::getIOSVersion() < 8;

    auto page = std::make_shared<kit::WebView>(frame);
    page->backgroundColor = colorWithHexString("F5F5F5", 1);
    auto weak = weakSelf<AdvertViewController>(this);
    page->setDelegate(weak);
    // The screen owns the web view, so the closure holds the screen weakly; a strong pointer would
    // make a cycle.
    page->addObserver(this, [weak, older](kit::WebView& view, kit::WebView::Change change) {
        auto self = weak.lock();
        if (!self) return;
        if (change == kit::WebView::Change::Progress) self->showLoadProgress(view.estimatedProgress());
        // The older view's title is read from the page when a load finishes.
        if (change == kit::WebView::Change::Title && !older) self->followPageTitle(view.title());
    });
    (older ? webView : wkWebView) = page;

    // The bar is only made here. viewWillAppear puts it on screen, and in article mode it is never
    // added.
    progressBar_ = std::make_shared<kit::ProgressView>(kit::ProgressView::Style::Bar);
    progressBar_->setFrame({0, kNavigationHeight, width, kProgressBarHeight});
    progressBar_->autoresizingMask = kit::Autoresize::FlexibleWidth | kit::Autoresize::FlexibleTopMargin;

    // Loading waits until the delegate and observer are in place, so that they see the first
    // changes. An address that fails the check leaves the page empty.
    if (isLoadableAddress(adUrl)) page->loadRequest(adUrl);
    // In article mode the page covers the navigation view too.
    view()->addSubview(page);

    if (isNewsGoto) {
        myBackBtn = std::make_shared<kit::Button>(kit::Button::Type::Custom);
        myBackBtn->setFrame({14, 25, 40, 40});
        myBackBtn->setBackgroundImage(kit::Image::named("ne_detail_back", {40, 40}));
        myBackBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
            if (auto self = weak.lock()) self->back();
        });
        // Added after the page, so that it lies on top of it and gets the taps.
        view()->addSubview(myBackBtn);
    }
}

void AdvertViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    kit::Application::shared().setStatusBarStyle(kit::StatusBarStyle::LightContent);
    // Adding it last places the bar above the page; viewWillDisappear takes it off again.
    if (!isNewsGoto && progressBar_) view()->addSubview(progressBar_);
}

void AdvertViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    if (!isNewsGoto && progressBar_) progressBar_->removeFromSuperview();
}

bool AdvertViewController::shouldStartLoad(kit::WebView& view, const kit::URLRequest& request,
                                           kit::WebNavigationType) {
    // Only one of the two members is set, so a view that is not webView is the newer kind.
    if (&view == webView.get()) {
        kit::log::printf("request: %s", request.url.c_str());
    } else if (kit::text::startsWith(request.url, kAppStorePagePrefix)) {
        // The store opens, and the page still follows the link.
        kit::Application::shared().openURL(request.url);
    }
    return true;
}

void AdvertViewController::didFinishLoad(kit::WebView& view) {
    if (&view == webView.get()) {
        // The virtual step lets a subclass extend the older view's load; the newer view's title is
        // available directly.
        webViewDidFinishLoad(view);
    } else if (&view == wkWebView.get()) {
        followPageTitle(view.title());
    }
}

void AdvertViewController::webViewDidFinishLoad(kit::WebView& view) {
    auto weak = weakSelf<AdvertViewController>(this);
    // The result arrives through a callback, and the screen may be gone by then, hence the weak
    // pointer.
    view.evaluateJavaScript("document.title", [weak](const kit::Value& title, const std::string&) {
        if (auto self = weak.lock()) self->followPageTitle(title.stringValue());
    });
}

void AdvertViewController::followPageTitle(const std::string& title) {
    if (titleName.empty()) setTitle(title);
}

void AdvertViewController::showLoadProgress(double progress) {
    auto bar = progressBar_;
    if (!bar) return;
    // A new load shows the bar again after the last one faded it out.
    if (progress < 1) bar->alpha = 1;
    // At 0.4 the bar is opaque and 40% full. At 1 it fills, waits 0.3 s and fades for 0.3 s. The
    // reset to 0 is left to the completion, when the bar is invisible, so nobody sees it empty.
    bar->setProgress(progress, true);
    if (progress < 1) return;
    std::weak_ptr<kit::ProgressView> weakBar = bar;
    kit::View::animate(
        kProgressFadeDuration, kProgressFadeDelay, kit::AnimationOption::CurveEaseOut,
        [weakBar] {
            if (auto b = weakBar.lock()) b->alpha = 0;
        },
        [weakBar](bool) {
            if (auto b = weakBar.lock()) b->setProgress(0, false);
        });
}

bool AdvertViewController::publishScriptBridge(kit::WebView& view) {
    // Judged by the address the view has at this moment, so the answer holds for the current page
    // only. A refusal also removes the object an earlier page in the same view may have been
    // given.
    if (!isServicePage(view.url())) {
        view.removeScriptObject(kScriptBridgeName);
        jsContext.reset();
        kit::log::printf("script bridge refused for %s", view.url().c_str());
        return false;
    }
    std::weak_ptr<JavaScriptNativeDelegate> self = weakSelf<AdvertViewController>(this);
    view.setScriptObject(kScriptBridgeName, JavaScriptNativeDelegate::scriptMethods(self));
    // shared_from_this needs a view owned by a shared_ptr, as the one made in initView is.
    jsContext = std::static_pointer_cast<kit::WebView>(view.shared_from_this());
    return true;
}

}  // namespace client
