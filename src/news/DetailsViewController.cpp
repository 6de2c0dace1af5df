// The article page's views, its life on screen and the header's scrolling.
#include "src/news/DetailsViewController.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/Screen.h"
#include "src/net/CommonUtils.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/ImageLoader.h"
#include "kit/services/Analytics.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Window.h"
#include "src/news/ArticleFavorites.h"
#include "src/session/CollectionData.h"
#include "src/ui/ColorExtensions.h"

namespace client {

namespace {

constexpr double kBarHeight = 48;
constexpr const char* kPageName = "News_Detail_Page";
constexpr const char* kLikedColour = "#ff3737";
constexpr const char* kCountColour = "#808080";

kit::Color hexColour(const char* hex, double alpha = 1) { return colorWithHexString(hex, alpha); }

// The loading cover's picture by the phone's longer side; none for other sizes.
std::string coverPicture(double longerSide) {
    // Every height under 568 shares one picture, but the next three tests want an exact match:
    // 812, for example, gives the empty name, and buildLoadingCover then leaves the cover plain
    // white.
    if (longerSide < 568) return "webload4s";
    if (longerSide == 568) return "webload5s";
    if (longerSide == 667) return "webload6";
    if (longerSide == 736) return "webload6p";
    return "";
}

std::shared_ptr<kit::Label> barCount(const kit::Rect& frame) {
    auto label = std::make_shared<kit::Label>();
    label->setFrame(frame);
    label->font = kit::Font::system(9);
    label->textAlignment = kit::TextAlignment::Left;
    label->textColor = hexColour(kCountColour);
    return label;
}

std::shared_ptr<kit::Button> barButton(const kit::Rect& frame, const char* picture) {
    auto button = std::make_shared<kit::Button>();
    button->setFrame(frame);
    button->setImage(kit::Image::named(picture), kit::ControlState::Normal);
    return button;
}

}  // namespace

// Set at construction, so the flag already holds when a navigation controller is handed the page.
DetailsViewController::DetailsViewController() { hidesBottomBarWhenPushed = true; }

// The web view and the key window can outlive the page, so the observer, the delegate and the bar
// are detached by hand. The timer's block holds the page weakly, which is why destruction can
// begin while the timer still repeats.
DetailsViewController::~DetailsViewController() {
    if (wkWebView) {
        wkWebView->removeObserver(this);
        wkWebView->setDelegate({});
    }
    if (bottomView) bottomView->removeFromSuperview();
    theTimer_.invalidate();
}

// Works once a shared pointer owns the page, so it can't be called from the constructor or the
// destructor.
std::shared_ptr<DetailsViewController> DetailsViewController::self() {
    return std::static_pointer_cast<DetailsViewController>(shared_from_this());
}

std::string DetailsViewController::webBase() {
    return CommonUtils::serviceWebBase();
}

// The order matters: the header sizes come before the builders that use them, the model before
// articleID, and buildHeader before startHint and buildTitle, which add views to headView. The
// bottom bar must exist before showCollectedState and showLikedState touch its buttons.
void DetailsViewController::viewDidLoad() {
    NewsCommonController::viewDidLoad();
    const double w = kit::Screen::main().width, h = kit::Screen::main().height;
    // On a 375 by 667 screen the picture's side is 500.25 and it is 125.25 wider than the screen.
    // scrollViewDidScroll uses both values on each callback.
    headerSide = 0.75 * h;
    headerOverhang = headerSide - w;
    flag_ = false;
    ArticleFavorites::resetDaily();
    view()->backgroundColor = kit::Color::white();

    // Anything but a dictionary becomes an empty one, so the lookups below have a record to read.
    kit::Value info = newsInfo.isDict() ? newsInfo : kit::Value::dict();
    // A "createtime" that is text is read as a date; any other value, or none, is taken as
    // milliseconds.
    model = NewsModel(info, info.get("createtime").isString() ? NewsModel::kDateText : NewsModel::kMilliseconds);
    if (newsType != 0) {
        articleID = model.articleID;
    } else {
        // A banner names its article by "articleOnlineId"; one without it names it by "bizId".
        const int online = info.get("articleOnlineId").intValue();
        articleID = online > 0 ? online : info.get("bizId").intValue();
    }
    orgUrl = model.articleUrl;

    buildHeader();
    buildLoadingCover();
    // startHint adds one to the stored count, so a count that starts at 0 shows the arrow on three
    // openings and then rests at 3.
    if (kit::UserDefaults::standard().integerForKey(kShowUpImgKey) != kHintOpenings) startHint();
    buildTitle();
    buildWebView();
    favouritesArray = kit::Value::array();
    loadRequestWebPageWithAid(articleID);
    buildBottomBar();
    showCollectedState();

    commentView = CommentView::make({0, 0, w, h});
    commentView->originOffsetY = 20;
    commentView->navitionHeight = 0;
    commentView->delegate = std::static_pointer_cast<CommentViewDelegate>(self());
    commentView->hidden = true;
    view()->addSubview(commentView);

    backBtn = std::make_shared<kit::Button>();
    backBtn->setFrame({14, 25, 40, 40});
    backBtn->setBackgroundImage(kit::Image::named("ne_detail_back"), kit::ControlState::Normal);
    // The page owns the button and the button owns this block; a strong pointer here would close a
    // cycle and keep the page alive.
    std::weak_ptr<DetailsViewController> weak = self();
    backBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak](kit::Control&) {
        if (auto s = weak.lock()) s->back();
    });
    view()->addSubview(backBtn);

    getArticleHotCommentWithActicleID(articleID, false);
    showLikedState();
}

// The header fills the screen height just above the content's origin, so a content offset of -h
// shows all of it and an offset of 0 has scrolled it away.
void DetailsViewController::buildHeader() {
    const double w = kit::Screen::main().width, h = kit::Screen::main().height;
    headView = std::make_shared<kit::View>(kit::Rect{0, -h, w, h});
    headView->backgroundColor = kit::Color::white();
    imageView = std::make_shared<kit::ImageView>();
    // The square is wider than the screen and is centred: with an overhang of 125.25 it starts at
    // about -62.6 and sticks out equally on the right.
    imageView->setFrame({-headerOverhang / 2, 0, headerSide, headerSide});
    imageView->contentMode = kit::ContentMode::ScaleAspectFill;
    imageView->setClipsToBounds(true);
    // The list's picture is set directly, so a record without a large picture still shows it, and
    // is handed to the loader again as the placeholder.
    const kit::ImagePtr tapped = popController && popController->imageView ? popController->imageView->image : nullptr;
    imageView->image = tapped;
    headView->addSubview(imageView);
    imageflurView = std::make_shared<kit::View>();
    headView->addSubview(imageflurView);
    if (!model.imageMaxUrl.empty()) kit::ImageLoader::shared().setImage(imageView, model.imageMaxUrl, tapped);
}

void DetailsViewController::buildLoadingCover() {
    const double w = kit::Screen::main().width, h = kit::Screen::main().height;
    loadImgView = std::make_shared<kit::ImageView>();
    loadImgView->setFrame({0, 0, w, headerSide});
    loadImgView->backgroundColor = kit::Color::white();
    const std::string picture = coverPicture(std::max(w, h));
    if (!picture.empty()) loadImgView->image = kit::Image::named(picture, {w, h});
    activityView = std::make_shared<kit::ActivityIndicator>(kit::ActivityIndicator::Style::Gray);
    activityView->setCenter({w / 2, headerSide / 2});
    activityView->startAnimating();
}

// The opening is counted before the arrow is shown and written out at once, so leaving the page
// early still uses up one showing.
void DetailsViewController::startHint() {
    auto& defaults = kit::UserDefaults::standard();
    defaults.set(kShowUpImgKey, defaults.integerForKey(kShowUpImgKey) + 1);
    defaults.synchronize();
    const double w = kit::Screen::main().width;
    upImgView = std::make_shared<kit::ImageView>(kit::Image::named("ne_detail_ic_up"));
    // The arrow is 59 points high, so its lower edge ends 10 points above the title strip, which
    // starts at headerSide.
    upImgView->setFrame({(w - 49) / 2, headerSide - 69, 49, 59});
    headView->addSubview(upImgView);
    if (theTimer_.isValid()) return;
    std::weak_ptr<DetailsViewController> weak = self();
    theTimer_ = kit::Timer::scheduled(1.0, true, [weak] {
        if (auto s = weak.lock()) s->upImgAnimated();
    });
}

// The fade lasts one second, like the timer's period, and its end restores the arrow for the next
// tick. The blocks keep their own pointer to the arrow, since timeEnd may drop the member in
// mid-fade.
void DetailsViewController::upImgAnimated() {
    auto arrow = upImgView;
    if (!arrow) return;
    kit::View::animate(
        1.0, [arrow] { arrow->alpha = 0; }, [arrow](bool) { arrow->alpha = 1; });
}

// Scrolling calls this again and again; after the first call upImgView is null and the removal is
// skipped.
void DetailsViewController::timeEnd() {
    if (upImgView) upImgView->removeFromSuperview();
    upImgView.reset();
    theTimer_.invalidate();
}

// Titles set through here share one font and line spacing. titleLab must exist first, so
// buildTitle makes it before calling.
void DetailsViewController::setTitleText(const std::string& title) {
    kit::TextAttributes bold;
    bold.font = kit::Font::boldSystem(17);
    kit::AttributedString text(title, bold);
    text.lineSpacing = 6;
    titleLab->setAttributedText(std::move(text));
    titleLab->textAlignment = kit::TextAlignment::Center;
}

void DetailsViewController::buildTitle() {
    const double w = kit::Screen::main().width, h = kit::Screen::main().height;
    // The strip takes the quarter of the screen that the picture leaves, so the two fill headView
    // exactly: 500.25 + 166.75 = 667.
    titleView = std::make_shared<kit::View>(kit::Rect{0, headerSide, w, 0.25 * h});
    titleView->backgroundColor = kit::Color::white();
    titleLab = std::make_shared<kit::Label>();
    titleLab->setFrame({0.05 * w, 25, 0.9 * w, 62});
    titleLab->font = kit::Font::boldSystem(17);
    titleLab->numberOfLines = 2;
    setTitleText(model.title);
    titleView->addSubview(titleLab);
    sourceLab = std::make_shared<kit::Label>();
    sourceLab->setFrame({0, 92, w, 16});
    sourceLab->font = kit::Font::system(14);
    sourceLab->textAlignment = kit::TextAlignment::Center;
    sourceLab->setText(model.source);
    titleView->addSubview(sourceLab);
    timeLab = std::make_shared<kit::Label>();
    timeLab->setFrame({0, 114, w, 14});
    timeLab->font = kit::Font::system(12);
    timeLab->textAlignment = kit::TextAlignment::Center;
    timeLab->textColor = kit::Color{0.6, 0.6, 0.6, 1};
    // Without reads the line shows the time alone instead of a zero count.
    timeLab->setText(model.readCount < 1 ? model.timeGap
                                         : kit::text::format("%s / 阅读 %d", model.timeGap.c_str(), model.readCount));
    titleView->addSubview(timeLab);
    headView->addSubview(titleView);
    // While scrolling, the picture's lower edge slips below headerSide, by about 187 points on a
    // 375 by 667 screen once the page has moved 375. The title strip must lie in front to cover
    // it.
    headView->bringSubviewToFront(titleView);
}

void DetailsViewController::buildBottomBar() {
    const double w = kit::Screen::main().width;
    const kit::Rect pageFrame = view()->bounds();
    bottomView = std::make_shared<kit::View>(kit::Rect{0, pageFrame.height - kBarHeight, pageFrame.width, kBarHeight});
    bottomView->backgroundColor = kit::Color::rgb(248, 248, 248);
    // The bar starts invisible; showArticleState fades it in when the reader reaches the article.
    bottomView->alpha = 0;

    const double field = w / 2.8;
    commentBtn = std::make_shared<kit::Button>();
    commentBtn->setFrame({14, 8, field, 32});
    commentBtn->backgroundColor = kit::Color::clear();
    commentBtn->layer().borderWidth = 0.5;
    commentBtn->layer().borderColor = hexColour("#a8a8a8", 0.6);
    commentBtn->layer().cornerRadius = 5;
    auto placeholder = std::make_shared<kit::Label>("说点什么吧...");
    // 65 points hold "说点什么…": the hint shows cut, as the gallery's bar does.
    placeholder->setFrame({24, 18, 65, 12});
    placeholder->font = kit::Font::system(12);
    placeholder->textColor = hexColour("#a8a8a8");
    lookCommentBtn = barButton({field + 17, 0, 46, kBarHeight}, "ne_detail_comment_normal");
    commentLab = barCount({field + 53, 10, 55, 9});
    commentLab->setText(kit::text::format("%d", model.commentsCount));
    shareBtn = barButton({w - 49, 0, 46, kBarHeight}, "ne_detail_share");
    // The like and collect buttons, 46 points each, stand between the comments and share buttons
    // with three equal gaps. At a width of 375 a gap is (326 - 196.9 - 92) / 3, about 12.4 points;
    // at 320 it is only about 0.6, so there is hardly room for a wider field.
    const double gap = (shareBtn->frame().x - lookCommentBtn->frame().maxX() - 92) / 3;
    likeBtn = barButton({lookCommentBtn->frame().maxX() + gap, 0, 46, kBarHeight}, "ne_detail_favorite_normal");
    likeLab = barCount({likeBtn->frame().maxX() - 10, 9, 55, 9});
    likeLab->setText(kit::text::format("%d", model.favourites));
    collectionBtn = barButton({likeBtn->frame().maxX() + gap, 0, 46, kBarHeight}, "ne_collect_unselected");

    // Later views lie above earlier ones: commentBtn covers its placeholder and takes the taps,
    // while its clear background lets the text show through.
    for (const auto& v : std::initializer_list<std::shared_ptr<kit::View>>{
             shareBtn, likeBtn, likeLab, placeholder, commentLab, commentBtn, lookCommentBtn, collectionBtn}) {
        bottomView->addSubview(v);
    }
    std::weak_ptr<DetailsViewController> weak = self();
    // The raw pointer only names the target. The action goes through the weak one, because the bar
    // can sit on the key window, outside the page's own view.
    auto on = [this, weak](const std::shared_ptr<kit::Button>& button, void (DetailsViewController::*action)()) {
        button->addTarget(this, kit::ControlEvent::TouchUpInside, [weak, action](kit::Control&) {
            if (auto s = weak.lock()) ((*s).*action)();
        });
    };
    on(commentBtn, &DetailsViewController::commentClicked);
    on(lookCommentBtn, &DetailsViewController::lookComment);
    on(likeBtn, &DetailsViewController::supportClicked);
    on(collectionBtn, &DetailsViewController::collectionClicked);
    on(shareBtn, &DetailsViewController::shareBtnClicked);

    if (auto window = kit::Application::shared().keyWindow()) {
        window->addSubview(bottomView);
        barOnWindow_ = true;
    }
}

// This only switches the liked look on and doesn't restore the plain one. Disabling the button
// stops a second like from the same bar.
void DetailsViewController::showLikedState() {
    if (!ArticleFavorites::getArticleIsFavoritesByAid(kit::text::format("%d", articleID))) return;
    likeBtn->setEnabled(false);
    likeBtn->setImage(kit::Image::named("ne_detail_favorite_selected"), kit::ControlState::Normal);
    likeLab->textColor = hexColour(kLikedColour);
}

// Both pictures are handled, so this can be called again after the stored state changes in either
// direction.
void DetailsViewController::showCollectedState() {
    isCollection = CollectionData::hasCollectArticle(kit::text::format("%d", articleID));
    collectionBtn->setImage(kit::Image::named(isCollection ? "ne_collect_selected" : "ne_collect_unselected"),
                            kit::ControlState::Normal);
}

// ---- On screen ----

void DetailsViewController::viewWillAppear(bool animated) {
    NewsCommonController::viewWillAppear(animated);
    kit::ProgressHUD::dismiss();
    // viewWillDisappear takes the progress bar out, so it is put back each time the page returns.
    if (progressView) headView->addSubview(progressView);
    // The bar takes part in the transition inside the page, then sits on the key window.
    if (bottomView) {
        bottomView->setFrame({0, view()->bounds().height - kBarHeight, view()->bounds().width, kBarHeight});
        view()->addSubview(bottomView);
    }
    kit::Application::shared().setStatusBarHidden(true);
}

void DetailsViewController::viewDidAppear(bool animated) {
    NewsCommonController::viewDidAppear(animated);
    if (bottomView) {
        if (auto window = kit::Application::shared().keyWindow()) window->addSubview(bottomView);
    }
    setIsBeginTransition(false);
    kit::Analytics::pageBegin(kPageName);
}

void DetailsViewController::viewWillDisappear(bool animated) {
    NewsCommonController::viewWillDisappear(animated);
    kit::Application::shared().setStatusBarHidden(false);
    if (progressView) progressView->removeFromSuperview();
    // Left on the key window, the bar would stay above whichever page comes next.
    if (bottomView) bottomView->removeFromSuperview();
}

void DetailsViewController::viewDidDisappear(bool animated) {
    NewsCommonController::viewDidDisappear(animated);
    kit::ProgressHUD::dismiss();
    kit::Analytics::pageEnd(kPageName);
}

void DetailsViewController::back() {
    if (auto nav = navigationController()) nav->popViewController(true);
}

void DetailsViewController::keyboardHide(kit::GestureRecognizer&) {}

// ---- Header ----

void DetailsViewController::showArticleState(bool article) {
    auto bar = bottomView;
    auto picture = imageView;
    // Scroll callbacks come many a second: only a change of state is animated.
    if (bar && picture && bar->alpha == (article ? 1 : 0) && picture->hidden == article) return;
    kit::View::animate(0.5, [bar, picture, article] {
        if (bar) bar->alpha = article ? 1 : 0;
        if (picture) picture->hidden = article;
    });
}

// The floating back button lies over the body's first letters: it steps
// aside while the reader reads on, and comes back on any scroll upwards.
void DetailsViewController::showBackButton(bool shown) {
    auto button = backBtn;
    if (!button || button->alpha == (shown ? 1 : 0)) return;
    kit::View::animate(0.25, [button, shown] { button->alpha = shown ? 1 : 0; });
}

// moved is the distance from the resting offset -h: 0 with the header in full view, negative when
// pulled down. The picture passes through stages at moved = 0, w and g, and the frames of
// neighbouring stages agree at those points, so it doesn't jump.
void DetailsViewController::scrollViewDidScroll(kit::ScrollView& scroll) {
    const double w = kit::Screen::main().width, h = kit::Screen::main().height;
    const double g = headerSide, r = headerOverhang;
    const double y = scroll.contentOffset().y;
    const double moved = y + h;
    if (y > 0) timeEnd();
    // At y = -0.25 * h the page has moved by exactly headerSide, so the picture area has just left
    // the screen.
    showArticleState(y >= -0.25 * h);
    // The body's top edge is at -y on the screen: under the button once past its bottom.
    const bool bodyUnderButton = backBtn && -y < backBtn->frame().maxY();
    // lastScrollY_ still holds the previous callback's offset here, so it must be updated after
    // this test. An unchanged offset under the button leaves the button as it is.
    if (!bodyUnderButton || y < lastScrollY_) showBackButton(true);
    else if (y > lastScrollY_) showBackButton(false);
    lastScrollY_ = y;
    // The top inset follows the offset within 0 and h, so the page can rest wherever the reader
    // stops inside the header. With h = 667, an offset of -300 gives an inset of 300, 50 gives 0
    // and -700 gives 667.
    const double e = std::max(std::min(y, 0.0), -h);
    if (scroll.contentInset().top != -e) scroll.setContentInset({-e, 0, 0, 0});
    if (moved < 0) {
        // Pulled down, the picture grows while its top stays at the screen's edge and its bottom
        // at g. For moved = -50 the side is 550.25, the top -50 and the bottom still 500.25.
        imageView->setFrame({(moved - r) / 2, moved, g - moved, g - moved});
    } else if (moved < w) {
        // The side shrinks evenly from g to w as moved goes from 0 to w, and the picture stays
        // centred. Halfway, at 187.5 of 375, the side is about 437.6 and the left edge about
        // -31.3.
        const double offset = moved * r / w;
        const double originX = -r * (1 - moved / w) / 2;
        const double originY = -(moved * r / w) / 2;
        imageView->setFrame({originX, moved + originY, g - offset, g - offset});
        // Clears the shade left by the next stage when the reader scrolls back.
        imageflurView->backgroundColor = kit::Color::clear();
    } else if (moved < g) {
        imageflurView->setFrame({0, moved, w, g - moved});
        // The shade grows from 0 at moved = w to nearly 0.8 at g, passing 0.4 halfway. This branch
        // is reached only when g is greater than w, so the divisor can't be zero.
        imageflurView->backgroundColor = kit::Color{0, 0, 0, 0.8 * (1 - (g - moved) / (g - w))};
        imageView->setFrame({0, moved - r / 2, w, w});
    } else {
        imageView->setFrame({0, moved - r / 2, w, w});
    }
}

// A drag may end without any glide and a glide ends later, so both endings run the same check.
void DetailsViewController::scrollViewDidEndDragging(kit::ScrollView& scroll, bool) { setScrollOffY(scroll); }

void DetailsViewController::scrollViewDidEndDecelerating(kit::ScrollView& scroll) { setScrollOffY(scroll); }

// A stop at or beyond the threshold arms the snap; a later stop back inside the header uses it up
// and scrolls to the full header. With h = 667 the threshold is -230.75: resting at -100 arms it,
// and then resting at -300 returns to -667. Unarmed, a stop at -300 stays put, so the first scroll
// down from the header isn't pulled back.
void DetailsViewController::setScrollOffY(kit::ScrollView& scroll) {
    const double h = kit::Screen::main().height;
    const double threshold = -0.25 * h - 64;
    const double y = scroll.contentOffset().y;
    if (y >= threshold) flag_ = true;
    if (flag_ && y <= threshold) {
        flag_ = false;
        scroll.setContentOffset({0, -h}, true);
    }
}

}  // namespace client
