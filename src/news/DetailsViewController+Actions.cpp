// What the reader does on the article page: comment on it or reply to a
// floor of its body, like it, collect it, share it, and the floor likes the
// comment cells report.
#include "kit/foundation/Clock.h"
#include "kit/foundation/Text.h"
#include "kit/services/Analytics.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Toast.h"
#include "src/net/NewsRequest.h"
#include "src/net/WebService.h"
#include "src/news/ArticleFavorites.h"
#include "src/news/CommentFavorites.h"
#include "src/news/DetailsViewController.h"
#include "src/session/CollectionData.h"
#include "src/session/LoginGate.h"
#include "src/session/ShareView.h"
#include "src/ui/AwardHook.h"
#include "src/ui/ColorExtensions.h"
#include "src/ui/KexToast.h"

namespace client {

namespace {

constexpr double kArticleToastSeconds = 1;
constexpr double kArticleToastAboveBottom = 55;

std::string decimal(int id) { return kit::text::format("%d", id); }

// A reply without a status counts as a refusal, just like one with a status other than 1.
bool serviceSaidYes(const kit::Value& reply) { return reply.get("status").intValue() == 1; }

}  // namespace

// ---- Comments and replies ----

void DetailsViewController::commentClicked() {
    // 1 stands for a comment on the article and 2 for a reply to a floor. didCommentContent reads
    // it once the text is sent, so it is set before the panel opens.
    commentType = 1;
    kit::Analytics::event("News_Comment");
    commentView->show();
}

// Expects commentModel to describe the floor already; didReceiveScriptMessage fills it just before
// calling this.
void DetailsViewController::commentReplyAction() {
    commentType = 2;
    commentView->show();
}

void DetailsViewController::didCommentContent(const std::string& text, const std::vector<std::string>&,
                                              const kit::Value&) {
    commentView->dismiss();
    // Nothing is sent without an article, or for a reply without a floor. The send button is
    // turned on here because neither callback will run to do it.
    if (articleID <= 0 || (commentType != 1 && !commentModel)) {
        commentView->send->userInteractionEnabled = true;
        return;
    }
    kit::ProgressHUD::showWithStatus("评论中...");
    std::weak_ptr<DetailsViewController> weak = self();
    // Copied now, since commentType may change while the request is under way and the answer must
    // be handled as the kind that was sent.
    const bool onArticle = commentType == 1;
    auto done = [weak, onArticle](kit::Value reply, kit::Value) {
        auto s = weak.lock();
        // The progress display does not belong to the page, so it has to be taken down even when
        // the page has gone.
        if (!s) return kit::ProgressHUD::dismiss();
        s->commentView->send->userInteractionEnabled = true;
        if (!serviceSaidYes(reply)) {
            // The service's own message is shown only when it is a text with something in it;
            // otherwise the fixed one is. The input is not cleared on this path, as clear() runs
            // only after an accepted comment.
            const kit::Value& message = reply.get("message");
            kit::ProgressHUD::showErrorWithStatus(message.isString() && !message.str().empty() ? message.str()
                                                                                                 : "评论失败，稍候再试");
            return;
        }
        kit::ProgressHUD::dismiss();
        // The label itself holds the count: "12" is read back as a number and becomes "13". A
        // reply to a floor leaves it alone.
        if (onArticle) s->commentLab->setText(decimal(kit::Value(s->commentLab->text()).intValue() + 1));
        s->wkWebView->evaluateJavaScript("ajaxCricle()");
        s->commentView->clear();
        const kit::Value& awards = reply.get("awards");
        const kit::Value& assets = awards.get("assets");
        // The reward toast needs an amount other than 0. Assets of 5 and experiences of 10 read
        // "评论成功,托凡币+5,经验值+10".
        if (!assets.isNull() && assets.intValue() != 0) {
            KexToast::showToastWithText("评论成功,托凡币+" + assets.stringValue() + ",经验值+" +
                                            awards.get("experiences").stringValue(),
                                        55, 2);
        }
        // Tested apart from the coins, so an achievement shows even when no coins were given.
        if (awards.has("achievementTitle")) AwardHook::showAchivement(s->view(), reply);
    };
    auto failed = [weak](const kit::HttpError&) {
        // "评论中..." never stays after an answer that did not come.
        kit::ProgressHUD::showErrorWithStatus("网络异常");
        if (auto s = weak.lock()) s->commentView->send->userInteractionEnabled = true;
    };
    if (onArticle) {
        NewsRequest::commentsNewsDetailWithType(1, articleID, text, std::move(done), std::move(failed));
    } else {
        // A reply carries the quoted floor's number, name, text and user id next to the new text,
        // all taken from commentModel at the moment of sending.
        NewsRequest::commentsNewsCommentsWithType(2, articleID, commentModel->index, commentModel->nickname,
                                                  commentModel->content, text, commentModel->uid, std::move(done),
                                                  std::move(failed));
    }
}

// ---- Like ----

void DetailsViewController::supportClicked() {
    if (articleID <= 0) return;
    kit::LayerAnimation pulse;
    pulse.keyPath = "transform.scale";
    pulse.duration = 0.3;
    pulse.fromValue = 1.0;
    pulse.toValue = 1.35;
    pulse.description = "pulse 1 → 1.2 → 1.35";
    likeBtn->layer().addAnimation("SHOW", std::move(pulse));

    // Shown liked at once and kept so for this visit, whatever the answer:
    // only an accepted like is stored.
    likeBtn->setImage(kit::Image::named("ne_detail_favorite_selected"), kit::ControlState::Normal);
    // The disabled button is what keeps a second tap in this visit from counting again.
    likeBtn->setEnabled(false);
    likeLab->textColor = colorWithHexString("#ff3737", 1);
    likeLab->setText(decimal(kit::Value(likeLab->text()).intValue() + 1));

    // The callback holds only this key and not the page, so an accepted like is stored even if the
    // reader has left by then.
    const std::string key = decimal(articleID);
    NewsRequest::clickFavouritesWithType(
        1, 0, kit::Value::array({kit::Value(articleID)}),
        [key](kit::Value reply, kit::Value) {
            if (!serviceSaidYes(reply)) return;
            kit::Analytics::event("News_Thumb_Up");
            if (ArticleFavorites::getArticleFavoritesPlistExist()) ArticleFavorites::insertArticleIDToArticleFavoritesWithAid(key);
        },
        [](const kit::HttpError&) {});
}

// ---- Collect ----

void DetailsViewController::collectionClicked() {
    // A true result ends the tap here, before either request is made.
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    if (articleID <= 0) return;
    std::weak_ptr<DetailsViewController> weak = self();
    const std::string key = decimal(articleID);
    // isCollection picks the request and changes only after the service agrees, so a refused or
    // failed request leaves both the flag and the button's picture as they were.
    if (isCollection) {
        WebService::cancelCollectionWithType(
            2, kit::Value::array({kit::Value(articleID)}),
            [weak, key](kit::Value reply, kit::Value) {
                auto s = weak.lock();
                if (!s || !serviceSaidYes(reply)) return;
                s->isCollection = false;
                s->collectionBtn->setImage(kit::Image::named("ne_collect_unselected"), kit::ControlState::Normal);
                kit::Toast::show("已取消收藏", kArticleToastSeconds, kArticleToastAboveBottom);
                CollectionData::removeArticleCollect({key});
            },
            [](const kit::HttpError&) {});
        return;
    }
    WebService::collectionWithType(
        2, articleID,
        [weak, key](kit::Value reply, kit::Value) {
            auto s = weak.lock();
            if (!s || !serviceSaidYes(reply)) return;
            s->isCollection = true;
            s->collectionBtn->setImage(kit::Image::named("ne_collect_selected"), kit::ControlState::Normal);
            kit::Toast::show("收藏成功", kArticleToastSeconds, kArticleToastAboveBottom);
            CollectionData::collectArticleID(key);
        },
        [](const kit::HttpError&) {});
}

// ---- Share ----

std::string DetailsViewController::shareLink() const {
    // The page's own article: a banner's record "id" is not the article's.
    return webBase() + kit::text::format("/news_detail.html?time=%f&tag_id=%d", kit::Clock::now(), articleID);
}

void DetailsViewController::shareBtnClicked() {
    kit::Analytics::event("Share", "News");
    auto panel = std::make_shared<ShareView>();
    // Title and brief come from newsInfo, which applyDetail replaces when it updates the header. A
    // page without a picture view passes a null image.
    panel->showShareUrl(shareLink(), newsInfo.get("title").stringValue(), newsInfo.get("brief").stringValue(),
                        imageView ? imageView->image : nullptr);
}

// ---- Floor likes ----

void DetailsViewController::successFavouriteIndex(std::int32_t index) {
    // The array gathers this visit's likes and is passed whole each time. After floors 4 and 9 the
    // second call passes both, and addCommentFavorites appends only 9 because 4 is already stored.
    favouritesArray.push(index);
    // Added to what earlier visits stored, not in place of it.
    CommentFavorites::addCommentFavorites(decimal(articleID), favouritesArray);
}

}  // namespace client
