// The gallery's bottom bar: the comment field, the comment list, the like,
// the favourite and the share, with their requests, stores and toasts.
#include <string>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Screen.h"
#include "src/net/CommonUtils.h"
#include "kit/foundation/Text.h"
#include "kit/media/ImageLoader.h"
#include "kit/services/Analytics.h"
#include "kit/ui/Font.h"
#include "kit/ui/Image.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Toast.h"
#include "src/net/NewsRequest.h"
#include "src/net/WebService.h"
#include "src/news/ArticleFavorites.h"
#include "src/news/LookCommentController.h"
#include "src/news/NewsGalleryController.h"
#include "src/session/CollectionData.h"
#include "src/session/LoginGate.h"
#include "src/session/ShareView.h"
#include "src/ui/AwardHook.h"
#include "src/ui/ColorExtensions.h"
#include "src/ui/KexToast.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

// The bar's short confirmations stand clear of the bar itself.
constexpr double kBarToastSeconds = 1;
constexpr double kBarToastAboveBottom = 55;

const kit::Color kLikedRed = colorWithHexString("#ff3737", 1);

// A count lives only in its label's text: the like and comment code reads the number back from
// there, so the text has to stay a bare number.
std::shared_ptr<kit::Label> barCount(const kit::Rect& frame, const std::string& text) {
    auto label = std::make_shared<kit::Label>(frame);
    label->font = kit::Font::system(9);
    label->textColor = colorWithHexString("#808080", 1);
    label->textAlignment = kit::TextAlignment::Left;
    label->setText(text);
    return label;
}

std::shared_ptr<kit::Button> barButton(const kit::Rect& frame, const std::string& image) {
    auto button = std::make_shared<kit::Button>(frame);
    button->setImage(kit::Image::named(image, {46, 48}));
    return button;
}

std::string galleryIdText(std::int32_t id) { return kit::text::format("%d", id); }

}  // namespace

// Needs `browser` to exist, because the finished bar is placed in its toolbar. The counts shown
// first are the strings the gallery was given; refreshCounts replaces them later.
void NewsGalleryController::buildBottomBar() {
    const double W = kit::Screen::main().width;
    bottomView = std::make_shared<kit::View>(kit::Rect{0, 0, W, 44});
    bottomView->backgroundColor = kit::Color::rgb(4, 19, 27);
    bottomView->userInteractionEnabled = true;

    commentBtn = std::make_shared<kit::Button>(kit::Rect{14, 8, W / 2.8, 32});
    commentBtn->backgroundColor = kit::Color::clear();
    commentBtn->layer().borderWidth = 0.5;
    commentBtn->layer().borderColor = colorWithHexString("#a8a8a8", 0.6);
    commentBtn->layer().cornerRadius = 5;
    // Added to the bar before the comment button, so the clear button lies over the text and takes
    // the taps.
    auto placeholder = std::make_shared<kit::Label>(kit::Rect{24, 18, 65, 12});
    placeholder->setText("说点什么吧...");
    placeholder->font = kit::Font::system(12);
    placeholder->textColor = colorWithHexString("#a8a8a8", 1);
    lookCommentBtn = barButton({W / 2.8 + 17, 0, 46, 48}, "ne_detail_comment_normal");
    commentLab = barCount({W / 2.8 + 53, 10, 55, 9}, commentsStr);
    shareBtn = barButton({W - 49, 0, 46, 48}, "ne_detail_share");
    // Equal gaps between the comment-list, like, favourite and share buttons.
    const double lookRight = lookCommentBtn->frame().maxX();
    // 92 is the width of the two 46-point buttons in between. At W = 420 the list button ends at
    // 150 + 17 + 46 = 213 and the share button starts at 371, so the gap is (371 - 213 - 92) / 3 =
    // 22: like at 235, favourite at 303, and 22 points again before the share.
    const double gap = (shareBtn->frame().x - lookRight - 92) / 3;
    likeBtn = barButton({lookRight + gap, 0, 46, 48}, "ne_detail_favorite_normal");
    likeLab = barCount({likeBtn->frame().maxX() - 10, 9, 55, 9}, likesStr);
    collectionBtn = barButton({likeBtn->frame().maxX() + gap, 0, 46, 48}, "ne_collect_unselected");

    for (const auto& v : std::initializer_list<std::shared_ptr<kit::View>>{
             shareBtn, likeBtn, likeLab, placeholder, commentLab, commentBtn, lookCommentBtn, collectionBtn}) {
        bottomView->addSubview(v);
    }
    auto weak = weakSelf<NewsGalleryController>(this);
    // Binds a button to a member function through a weak pointer. The gallery owns its buttons, so
    // a strong one would form a cycle.
    auto on = [this, weak](const std::shared_ptr<kit::Button>& button, void (NewsGalleryController::*action)()) {
        button->addTarget(this, kit::ControlEvent::TouchUpInside, [weak, action] {
            if (auto s = weak.lock()) ((*s).*action)();
        });
    };
    on(commentBtn, &NewsGalleryController::commentClicked);
    on(lookCommentBtn, &NewsGalleryController::lookComment);
    on(likeBtn, &NewsGalleryController::supportClicked);
    on(collectionBtn, &NewsGalleryController::collectionClicked);
    on(shareBtn, &NewsGalleryController::shareBtnClicked);
    browser->toolbar()->addSubview(bottomView);
    // `isLike` and `isCollection` may be set before the view loads; this is where they first reach
    // the buttons.
    updateNewsStatus();
}

// The favourite is drawn in either state, but the like only when set: nothing here turns a like
// back off.
void NewsGalleryController::updateNewsStatus() {
    setCollected(isCollection);
    if (isLike) showLiked();
}

// Flag and icon change together, so the next tap, which picks between adding and cancelling by the
// flag, matches what is shown.
void NewsGalleryController::setCollected(bool collected) {
    isCollection = collected;
    collectionBtn->setImage(kit::Image::named(collected ? "ne_collect_selected" : "ne_collect_unselected", {46, 48}));
}

// Switching the button off is what limits the gallery to one like, as no code here switches it on
// again.
void NewsGalleryController::showLiked() {
    likeBtn->userInteractionEnabled = false;
    likeBtn->setImage(kit::Image::named("ne_detail_favorite_selected", {46, 48}));
    likeLab->textColor = kLikedRed;
}

// Asks for the article again for its two counts. The labels keep their earlier numbers when the
// request fails, the gallery has gone, or the reply holds no article with "sections".
void NewsGalleryController::refreshCounts() {
    auto weak = weakSelf<NewsGalleryController>(this);
    NewsRequest::getNewsDetailWithType(
        1, articleID, 0,
        [weak](kit::Value reply, kit::Value) {
            auto s = weak.lock();
            const kit::Value& article = reply.get("article");
            if (!s || !article.isDict() || !article.has("sections")) return;
            s->likeLab->setText(kit::text::format("%d", article.get("favorites").intValue()));
            s->commentLab->setText(kit::text::format("%d", article.get("commentsCount").intValue()));
        },
        [](const kit::HttpError&) {});
}

// ---- like ----

void NewsGalleryController::supportClicked() {
    kit::LayerAnimation pulse;
    pulse.keyPath = "transform.scale";
    pulse.fromValue = 1.0;
    pulse.toValue = 1.35;
    pulse.description = "keyframes 1 → 1.2 → 1.35";
    likeBtn->layer().addAnimation("SHOW", std::move(pulse));
    // Shown liked at once and kept so for the gallery's life, whatever the
    // answer: only an accepted like is stored.
    const int count = kit::Value(likeLab->text()).intValue();
    // Done before the request goes out, so a second tap cannot send another like while the first
    // is waiting.
    showLiked();
    likeLab->setText(kit::text::format("%d", count + 1));

    // The answer needs only this text and not the gallery, so an accepted like is still stored
    // after the gallery closes.
    const std::string id = galleryIdText(articleID);
    NewsRequest::clickFavouritesWithType(
        1, 0, kit::Value::array({kit::Value(articleID)}),
        [id](kit::Value, kit::Value status) {
            if (status.intValue() != 1) return;
            kit::Analytics::event("News_Thumb_Up");
            // The id is added only when the favourites store already exists; this code does not
            // create it.
            if (ArticleFavorites::getArticleFavoritesPlistExist()) ArticleFavorites::insertArticleIDToArticleFavoritesWithAid(id);
        },
        [](const kit::HttpError&) {});
}

// ---- comment list ----

void NewsGalleryController::lookComment() {
    // The number comes from the label, so a comment just posted counts as well: "0" becomes "1"
    // and the list opens on the next tap.
    if (kit::Value(commentLab->text()).intValue() <= 0) {
        kit::Toast::show("暂无评论", kBarToastSeconds, kBarToastAboveBottom);
        return;
    }
    auto list = std::make_shared<LookCommentController>();
    list->articleID = articleID;
    if (auto nav = navigationController()) nav->pushViewController(list, true);
}

// ---- favourite ----

void NewsGalleryController::collectionClicked() {
    // When the gate answers true the tap ends here, and no request is sent.
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    auto weak = weakSelf<NewsGalleryController>(this);
    const std::string id = galleryIdText(articleID);
    // The tap changes nothing at once, unlike a like. Icon, toast and local collection follow only
    // when the server answers with status 1 and the gallery still exists; otherwise the button
    // keeps its state and can be tapped again.
    if (isCollection) {
        // Cancelling takes a list of ids, so the single article is wrapped in an array; adding
        // takes the bare id.
        WebService::cancelCollectionWithType(
            2, kit::Value::array({kit::Value(articleID)}),
            [weak, id](kit::Value, kit::Value status) {
                auto s = weak.lock();
                if (!s || status.intValue() != 1) return;
                s->setCollected(false);
                kit::Toast::show("已取消收藏", kBarToastSeconds, kBarToastAboveBottom);
                CollectionData::removeArticleCollect({id});
            },
            [](const kit::HttpError&) {});
        return;
    }
    WebService::collectionWithType(
        2, articleID,
        [weak, id](kit::Value, kit::Value status) {
            auto s = weak.lock();
            if (!s || status.intValue() != 1) return;
            s->setCollected(true);
            kit::Toast::show("收藏成功", kBarToastSeconds, kBarToastAboveBottom);
            CollectionData::collectArticleID(id);
        },
        [](const kit::HttpError&) {});
}

// ---- share ----

void NewsGalleryController::shareBtnClicked() {
    kit::Analytics::event("Share", "News");
    const std::string base = CommonUtils::serviceWebBase();
    const std::string url =
        kit::text::format("%s/photo_detail.html?time=%f&tag_id=%d", base.c_str(), kit::Clock::now(), articleID);
    const std::string title = photoDic.get("title").stringValue();
    const std::string brief = photoDic.get("brief").stringValue();
    // Holds copies of the texts and no pointer to the gallery, so the panel can still open if the
    // picture arrives after the gallery has closed.
    auto open = [url, title, brief](const kit::ImagePtr& thumb) {
        auto panel = std::make_shared<ShareView>();
        panel->showShareUrl(url, title, brief, thumb);
    };
    // An article without sections (or whose first has no picture) is shared without a thumbnail.
    const kit::Value& sections = photoDic.get("sections");
    // The array test and the empty test come before at(0), so the first section is read only when
    // there is one.
    const std::string thumb =
        sections.isArray() && !sections.empty() ? sections.at(0).get("image").stringValue() : std::string();
    // With no picture to wait for, the panel opens at once; otherwise it waits for the load to
    // answer.
    if (thumb.empty()) return open(nullptr);
    kit::ImageLoader::shared().load(thumb, [open](const kit::ImageLoadResult& r) { open(r.image); });
}

// ---- writing a comment ----

void NewsGalleryController::commentClicked() { commentView->show(); }

// The composer's delegate call. Only the text is used; the other two arguments are ignored. The
// composer is closed first, then the overload below sends the comment.
void NewsGalleryController::didCommentContent(const std::string& text, const std::vector<std::string>&,
                                              const kit::Value&) {
    commentView->dismiss();
    didCommentContent(text, commentView);
}

// Sends the text and settles the composer it came from, which is passed in so that the answer
// handles that one and not whatever `commentView` holds by then.
void NewsGalleryController::didCommentContent(const std::string& text, const std::shared_ptr<CommentView>& composer) {
    kit::ProgressHUD::showWithStatus("评论中...");
    auto weak = weakSelf<NewsGalleryController>(this);
    // Gallery and composer are held weakly and tested apart, since either may be gone when the
    // answer comes.
    std::weak_ptr<CommentView> weakComposer = composer;
    NewsRequest::commentsNewsDetailWithType(
        1, articleID, text,
        [weak, weakComposer](kit::Value reply, kit::Value status) {
            auto composer = weakComposer.lock();
            // Switched on ahead of the status test, so a refused comment can be sent again; its
            // text is still there, as only an accepted one clears the composer.
            if (composer) composer->send->userInteractionEnabled = true;
            auto s = weak.lock();
            // The refusal is reported even if the gallery has closed. The server's own message is
            // used when it is a string, the fixed text otherwise.
            if (status.intValue() != 1) {
                const kit::Value& message = reply.get("message");
                kit::ProgressHUD::showErrorWithStatus(message.isString() ? message.stringValue() : "评论失败，稍候再试");
                return;
            }
            kit::ProgressHUD::dismiss();
            if (!s) return;
            // Counted up on the label instead of asking the server again: "12" becomes "13".
            s->commentLab->setText(kit::text::format("%d", kit::Value(s->commentLab->text()).intValue() + 1));
            if (composer) composer->clear();
            const kit::Value& awards = reply.get("awards");
            const kit::Value& assets = awards.get("assets");
            // A missing or zero coin award shows no toast, even if experience was given.
            if (!assets.isNull() && assets.doubleValue() != 0) {
                KexToast::showToastWithText("评论成功,托凡币+" + assets.stringValue() + ",经验值+" +
                                                awards.get("experiences").stringValue(),
                                            55, 2);
            }
            // Tested apart from the coins, so an achievement can appear without a coin toast. The
            // whole reply is passed on, not just its awards.
            if (awards.isDict() && awards.has("achievementTitle")) AwardHook::showAchivement(s->view(), reply);
        },
        [weakComposer](const kit::HttpError&) {
            if (auto composer = weakComposer.lock()) composer->send->userInteractionEnabled = true;
        });
}

}  // namespace client
