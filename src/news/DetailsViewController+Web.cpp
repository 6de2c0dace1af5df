// The article page's web body: its address, loading, the refresh of counts
// and header from the article's detail, and the body's script messages.
#include <algorithm>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/media/ImageLoader.h"
#include "kit/services/Analytics.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/net/NewsRequest.h"
#include "src/news/DetailsViewController.h"
#include "src/news/RelatedViewController.h"
#include "src/ui/AdvertViewController.h"
#include "src/ui/ScreenRouter.h"

namespace client {

namespace {

bool isWebPageAddress(const std::string& url) {
    const std::string lower = kit::text::toLower(url.substr(0, std::min<std::size_t>(url.size(), 8)));
    return (lower.rfind("http://", 0) == 0 && url.size() > 7) || (lower.rfind("https://", 0) == 0 && url.size() > 8);
}

// buildWebView registers a handler for each of these, and didReceiveScriptMessage tells them apart
// by name. A new message needs an entry here and a branch there.
constexpr const char* kMessageNames[] = {DetailsViewController::kOpenUrl,        DetailsViewController::kSourceCheck,
                                         DetailsViewController::kPostNewsDetail, DetailsViewController::kWebReply,
                                         DetailsViewController::kWebUserImg,     DetailsViewController::kScrollPosition};

}  // namespace

// Needs headView, loadImgView and activityView made beforehand, as it places them in the web
// view's scroll view.
void DetailsViewController::buildWebView() {
    const double w = kit::Screen::main().width, h = kit::Screen::main().height;
    wkWebView = std::make_shared<kit::WebView>(view()->bounds());
    // The handlers hold the page weakly, so a popped page goes.
    std::weak_ptr<DetailsViewController> weak = self();
    for (const char* name : kMessageNames) {
        // Each handler keeps its own copy of the name, as the message body alone does not say
        // which handler was called.
        const std::string message = name;
        wkWebView->addScriptMessageHandler(message, [weak, message](const kit::Value& body) {
            if (auto s = weak.lock()) s->didReceiveScriptMessage(message, body);
        });
    }
    wkWebView->setDelegate(std::static_pointer_cast<kit::WebViewDelegate>(self()));
    progressView = std::make_shared<kit::ProgressView>(kit::ProgressView::Style::Bar);
    progressView->setFrame({0, headerSide, w, 2});
    progressView->autoresizingMask = kit::Autoresize::FlexibleWidth | kit::Autoresize::FlexibleTopMargin;
    wkWebView->addObserver(this, [weak](kit::WebView& page, kit::WebView::Change change) {
        auto s = weak.lock();
        if (!s || change != kit::WebView::Change::Progress || !s->progressView) return;
        // The animation blocks share ownership of the bar, so it outlives the page if the page
        // goes during the fade. The progress returns to 0 only after the fade, so the jump back is
        // not seen.
        auto bar = s->progressView;
        bar->setProgress(page.estimatedProgress(), true);
        if (page.estimatedProgress() < 1) return;
        kit::View::animate(
            0.3, 0.3, kit::AnimationOption::CurveEaseOut, [bar] { bar->alpha = 0; },
            [bar](bool) { bar->setProgress(0, false); });
    });
    view()->addSubview(wkWebView);
    const auto& scroll = wkWebView->scrollView();
    scroll->insertSubview(headView, 0);
    scroll->setDelegate(std::static_pointer_cast<kit::ScrollViewDelegate>(self()));
    // The top inset is a full screen high and the offset starts at its top: with a height of 800
    // the scroll begins at -800, and the web content starts one screen further down. The inset
    // comes first because it is what makes an offset of -h part of the scroll range.
    scroll->setContentInset({h, 0, 0, 0});
    scroll->setContentOffset({0, -h});
    scroll->addSubview(loadImgView);
    scroll->bringSubviewToFront(loadImgView);
    scroll->addSubview(activityView);
}

// The current time goes into the address, so loads of the same article at different times ask for
// different addresses.
void DetailsViewController::loadRequestWebPageWithAid(int aid) {
    // Without an article there is nothing to load.
    if (aid <= 0 || !wkWebView) return;
    wkWebView->loadRequest(kit::URLRequest(webBase() + kit::text::format("/news_detail.html?tag_id=%d&auth=2&uid=visitor&time=%f",
                                                                        aid, kit::Clock::now())));
}

void DetailsViewController::didFinishLoad(kit::WebView&) {
    if (loadImgView) loadImgView->removeFromSuperview();
    if (activityView) activityView->stopAnimating();
}

// With updateTitleInfo false only the like and comment counts are refreshed. A reply without an
// article dictionary changes nothing on the page.
void DetailsViewController::getArticleHotCommentWithActicleID(int aid, bool updateTitleInfo) {
    if (aid <= 0) return;
    std::weak_ptr<DetailsViewController> weak = self();
    NewsRequest::getNewsDetailWithType(
        1, aid, 0,
        [weak, updateTitleInfo](kit::Value reply, kit::Value) {
            auto s = weak.lock();
            const kit::Value& record = reply.get("article");
            if (!s || !record.isDict()) return;
            s->applyDetail(record, updateTitleInfo);
        },
        [](const kit::HttpError&) { kit::ProgressHUD::showErrorWithStatus("网络异常"); });
}

void DetailsViewController::applyDetail(const kit::Value& record, bool updateTitleInfo) {
    if (updateTitleInfo) {
        // From here on shareBtnClicked takes its title and brief from this record.
        newsInfo = record;
        const std::string picture = record.get("imageOriginal").stringValue();
        // A record without a picture address leaves the present picture in place.
        if (!picture.empty()) kit::ImageLoader::shared().setImage(imageView, picture, imageView->image);
        // Kept for the kSourceCheck message, which opens this address.
        orgUrl = record.get("url").stringValue();
        setTitleText(record.get("title").stringValue());
        const std::string date = NewsModel::dateBefore(record.get("timeGap").integerValue());
        sourceLab->setText(record.get("source").stringValue());
        const int reads = record.get("readCountFront").intValue();
        // A read count below 1 is left out: 0 shows the date alone, 250 adds " / 阅读 250" to it.
        timeLab->setText(reads < 1 ? date : kit::text::format("%s / 阅读 %d", date.c_str(), reads));
    }
    // The counts are set in both modes and replace what the labels held, including the 1 that
    // supportClicked or an accepted comment added.
    likeLab->setText(record.get("favorites").stringValue());
    commentLab->setText(record.get("commentsCount").stringValue());
}

void DetailsViewController::lookComment() {
    if (wkWebView) wkWebView->evaluateJavaScript("scrollHeight()");
}

// Picks the action by message name. The bodies come from page script and can have any shape, so
// each branch checks the type it needs before acting, and a message that does not fit is dropped
// without notice.
void DetailsViewController::didReceiveScriptMessage(const std::string& name, const kit::Value& body) {
    // Only the service's own pages reach the app.
    if (!wkWebView || !AdvertViewController::isServicePage(wkWebView->url())) return;
    // Null when the page is in no navigation stack; the branches that open another page then do
    // nothing.
    auto nav = navigationController();
    if (name == kOpenUrl || name == kSourceCheck) {
        if (name == kSourceCheck) kit::Analytics::event("News_Origin_Address");
        // kOpenUrl brings its address in the body, and a body that is not a text becomes an empty
        // address, which isWebPageAddress refuses. kSourceCheck ignores the body.
        const std::string url = name == kOpenUrl ? (body.isString() ? body.str() : "") : orgUrl;
        if (!nav || !isWebPageAddress(url)) return;
        auto page = std::make_shared<AdvertViewController>();
        page->isNewsGoto = true;
        page->adUrl = url;
        nav->pushViewController(page, true);
    } else if (name == kPostNewsDetail) {
        if (!body.isDict() || !nav) return;
        const int id = body.get("id").intValue();
        if (id <= 0) return;
        // Type 1 opens a related article, 2 a picture set and 4 a news group; other types open
        // nothing.
        switch (body.get("type").intValue()) {
            case 1: {
                auto related = std::make_shared<RelatedViewController>();
                related->imgUrl = body.get("image").isString() ? body.get("image").str() : "";
                related->article_id = id;
                nav->pushViewController(related, true);
                break;
            }
            case 2: ScreenRouter::push(*nav, "imageNews", "图集", kit::Value{{"id", id}}); break;
            case 4:
                ScreenRouter::push(*nav, "newsGroup", body.get("title").stringValue(),
                                   kit::Value{{"groupTitle", body.get("title").stringValue()}, {"groupID", id}});
                break;
            default: break;
        }
    } else if (name == kWebReply) {
        if (!body.isDict() || body.get("index").intValue() <= 0) return;
        // One model is reused for all replies, so each message overwrites the floor chosen before.
        // didCommentContent later sends these fields as the quoted comment.
        if (!commentModel) commentModel = std::make_shared<CommentModel>();
        commentModel->nickname = body.get("pf_nickname").stringValue();
        commentModel->index = body.get("index").intValue();
        // A missing user id becomes an empty text, so the reply request is not handed a null.
        commentModel->uid = body.get("pf_uid").isNull() ? kit::Value("") : body.get("pf_uid");
        commentModel->content = body.get("pf_content").stringValue();
        // Comes last, as it opens the panel and the floor must be complete by then.
        commentReplyAction();
    } else if (name == kWebUserImg) {
        // The id may come as a text or an integer: 42 and "42" both open user "42". Other kinds
        // become empty and are dropped.
        const std::string uid = body.isString() || body.isInt() ? body.stringValue() : "";
        if (uid.empty() || !nav) return;
        ScreenRouter::push(*nav, "userInfo", "个人主页", kit::Value{{"userID", uid}, {"isNewsGoto", true}});
    } else if (name == kScrollPosition) {
        if (!body.isNumber() && !body.isString()) return;
        const auto& scroll = wkWebView->scrollView();
        const double lowest = scroll->minimumContentOffset().y, highest = scroll->maximumContentOffset().y;
        // std::clamp needs its lower bound not above the upper one, so the two limits are put in
        // order first. With limits of -800 and 1200, a position of 5000 scrolls to 1200 and -2000
        // to -800.
        const double y = std::clamp(double(body.integerValue()), std::min(lowest, highest), std::max(lowest, highest));
        scroll->setContentOffset({0, y}, true);
    }
}

}  // namespace client
