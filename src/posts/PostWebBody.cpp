/*
 * Shows a post's web page and passes what the page reports to the owner's callbacks. make installs
 * the script handlers and the height watch before load can be called, so early messages are not
 * missed. Heights come from the scroll view's content size, watched until it settles, and from a
 * script run after loading; both reach onHeight. The page must send its picture list before a tap
 * on a picture can open anything.
 */
#include "src/posts/PostWebBody.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "src/ui/DisplayImageView.h"

namespace client {

namespace {

bool isWebAddress(const std::string& url) {
    std::string scheme;
    for (char c : url) {
        if (c == ':') break;
        scheme.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    }
    return (scheme == "http" || scheme == "https") && url.size() > scheme.size() + 3 &&
           url.compare(scheme.size(), 3, "://") == 0;
}

}  // namespace

std::shared_ptr<PostWebBody> PostWebBody::make(double width) {
    std::shared_ptr<PostWebBody> body(new PostWebBody());
    body->webView_ = std::make_shared<kit::WebView>(kit::Rect(0, 62, width, 60));
    body->webView_->scrollView()->scrollEnabled = false;
    body->webView_->backgroundColor = kit::Color::white();
    body->webView_->setDelegate(body);
    // The body owns the web view, which keeps these handlers, so a strong pointer in them would
    // form a cycle and the destructor would never run.
    std::weak_ptr<PostWebBody> weak = body;
    body->webView_->addScriptMessageHandler(kPictures, [weak](const kit::Value& v) {
        if (auto self = weak.lock()) self->pictures(v);
    });
    body->webView_->addScriptMessageHandler(kPictureTap, [weak](const kit::Value& v) {
        if (auto self = weak.lock()) self->pictureTapped(v);
    });
    body->webView_->addScriptMessageHandler(kOpenUrl, [weak](const kit::Value& v) {
        if (auto self = weak.lock()) self->openUrl(v);
    });
    // The watch over the page's height lasts from now until it ends or the body goes.
    body->watching_ = true;
    body->webView_->scrollView()->addObserver(body.get(), [weak](kit::ScrollView& s, kit::ScrollView::Change change) {
        auto self = weak.lock();
        if (self && change == kit::ScrollView::Change::ContentSize) self->heightReported(s.contentSize().height);
    });
    return body;
}

PostWebBody::~PostWebBody() {
    // When watching_ is false, endWatch has already removed the observer.
    if (watching_) webView_->scrollView()->removeObserver(this);
}

void PostWebBody::load(const std::string& postUrl) { webView_->loadRequest(kit::URLRequest(postUrl)); }

void PostWebBody::heightReported(double height) {
    if (!watching_ || !std::isfinite(height) || height < 0) return;
    if (height == currentWebHeight_) {
        // The watch ends on the repeat after the count has reached the limit: with a limit of 3,
        // three repeats are counted and the fourth ends it. A different height starts the count
        // again.
        if (h5Count_ >= kUnchangedReports) return endWatch();
        ++h5Count_;
        return;
    }
    h5Count_ = 0;
    currentWebHeight_ = height;
    auto page = readerPage.lock();
    // Taken before onHeight and put back after it, so that a new layout made by the owner does not
    // move the reader's place.
    const kit::Point place = page ? page->contentOffset() : kit::Point{};
    if (onHeight) onHeight(height);
    if (page) page->setContentOffset(place);
}

void PostWebBody::endWatch() {
    watching_ = false;
    webView_->scrollView()->removeObserver(this);
}

void PostWebBody::didFinishLoad(kit::WebView& view) {
    std::weak_ptr<PostWebBody> weak = weak_from_this();
    view.evaluateJavaScript(kHeightScript, [weak](const kit::Value& result, const std::string& error) {
        auto self = weak.lock();
        if (!self || !error.empty() || !(result.isInt() || result.isReal())) return;
        const double height = result.doubleValue();
        if (height <= 0 || !std::isfinite(height)) return;
        // Leaves currentWebHeight_ and h5Count_ alone, so the script's answer does not count as a
        // repeat in the watch.
        if (self->onHeight) self->onHeight(height);
    });
}

void PostWebBody::didFailLoad(kit::WebView&, const std::string& error) {
    if (onFail) onFail(error);
}

void PostWebBody::pictures(const kit::Value& body) {
    if (!body.isArray()) return;
    std::vector<std::string> urls;
    for (const kit::Value& v : body.arr()) {
        if (v.isString()) urls.push_back(v.str());
    }
    urlImageArray_ = std::move(urls);
}

void PostWebBody::pictureTapped(const kit::Value& body) {
    if (urlImageArray_.empty() || !(body.isInt() || body.isReal() || body.isString())) return;
    const std::int64_t index = body.integerValue();
    if (index < 0 || index >= std::int64_t(urlImageArray_.size())) return;
    // The page's own places of its pictures are not known: each opens where it rests.
    DisplayImageView::initWithImages(urlImageArray_, {}, urlImageArray_, int(index));
}

void PostWebBody::openUrl(const kit::Value& body) {
    if (!body.isString() || !isWebAddress(body.str())) return;
    if (onOpenUrl) onOpenUrl(body.str());
}

}  // namespace client
