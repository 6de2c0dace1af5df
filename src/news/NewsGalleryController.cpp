/*
 * Shows a full-screen photo browser with a caption panel over its lower half, a bottom bar, a
 * download button and a hidden comment composer. Browser callbacks drive the rest: a page change
 * rewrites the index, and the end of a swipe measures the new caption, whose height decides
 * whether the panel can be dragged. While dragged, the panel first rises over the photo, then its
 * text scrolls inside it; `flagA` tells the two phases apart and says which view owns the panel's
 * labels. The browser must exist before the panel and bar are built.
 */
#include "src/news/NewsGalleryController.h"

#include <algorithm>
#include <utility>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/media/PhotoLibrary.h"
#include "kit/ui/Application.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/Font.h"
#include "kit/ui/Image.h"
#include "kit/ui/Toast.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr double kSavedToastSeconds = 2;
constexpr double kSavedToastAboveBottom = 55;

const kit::Color kPanelColor = kit::Color::rgb(4, 19, 27);

std::shared_ptr<kit::Label> panelLabel(const kit::Rect& frame, kit::TextAlignment alignment, int lines) {
    auto label = std::make_shared<kit::Label>(frame);
    label->numberOfLines = lines;
    label->textAlignment = alignment;
    label->textColor = kit::Color::white();
    label->font = kit::Font::boldSystem(15);
    label->backgroundColor = kit::Color::clear();
    label->userInteractionEnabled = false;
    return label;
}

}  // namespace

NewsGalleryController::NewsGalleryController(std::vector<kit::BrowserPhotoPtr> photos) : photos_(std::move(photos)) {
    // Set in the constructor because the stack reads it at the push, so viewDidLoad could be too
    // late.
    hidesBottomBarWhenPushed = true;
}

// The pictures of a closed gallery are not kept in memory.
NewsGalleryController::~NewsGalleryController() { kit::ImageLoader::shared().clearMemory(); }

std::shared_ptr<NewsGalleryController> NewsGalleryController::self() {
    return weakSelf<NewsGalleryController>(this).lock();
}

// The order matters: the bar goes into the browser's toolbar, the caption is measured from the
// current photo and so follows setPhotos, and the composer is added after the panel and toolbar so
// that it covers them when shown.
void NewsGalleryController::viewDidLoad() {
    const auto& root = view();
    const kit::Screen& screen = kit::Screen::main();
    const double W = screen.width;
    const double H = screen.height;
    root->setClipsToBounds(true);

    // A tablet's larger screen zooms a photo further.
    browser = kit::PhotoBrowser::make({0, 0, W, H}, kit::Bundle::main().isTablet() ? 4 : 3);
    browser->delayToHideElements = kHideControlsAfter;
    browser->autoresizingMask = kit::Autoresize::FlexibleSize;
    browser->delegate = self();
    root->addSubview(browser);
    buildPanel();
    maxHeight = H / 2;
    buildBottomBar();
    // The bar rides in the browser's toolbar, above the dark band.
    root->addSubview(browser->toolbar());
    browser->setPhotos(photos_);
    applyCaptionSize(fitCaption(), false);

    commentView = CommentView::make({0, 0, W, H});
    commentView->delegate = self();
    commentView->originOffsetY = 20;
    commentView->navitionHeight = 0;
    commentView->hidden = true;
    root->addSubview(commentView);

    BaseViewController::viewDidLoad();
    // Set after the base's set-up, so that black is the colour that stays.
    root->backgroundColor = kit::Color::black();
    setTitle("");
    downloadBtn = std::make_shared<kit::Button>(kit::Rect{W - 60, 20, 60, 44});
    downloadBtn->setImage(kit::Image::named("car_photo_download", {22, 22}));
    auto weak = weakSelf<NewsGalleryController>(this);
    downloadBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->savePhoto();
    });
    navigationView->addSubview(downloadBtn);
    // Marks this size as laid out, so the first layout pass does not repeat the work just done.
    laidOutFor_ = {W, H};
    refreshCounts();
}

void NewsGalleryController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // A phone's status bar is light over the photos while the gallery shows.
    if (kit::Bundle::main().isTablet()) return;
    auto& app = kit::Application::shared();
    // Stored only when empty. If the gallery appears twice without disappearing in between, the
    // second call would otherwise record the light style as the one to restore.
    if (!previousStatusBar_) previousStatusBar_ = app.statusBarStyle();
    app.setStatusBarStyle(kit::StatusBarStyle::LightContent, animated);
}

void NewsGalleryController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // Started once the screen has fully appeared, so the opening transition does not use up the
    // delay.
    browser->hideControlsAfterDelay();
}

void NewsGalleryController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    // The exchange empties the stored style, so it is put back once per appearance. On a tablet
    // nothing was stored and the bar is left alone.
    if (auto previous = std::exchange(previousStatusBar_, std::nullopt)) {
        kit::Application::shared().setStatusBarStyle(*previous, animated);
    }
}

void NewsGalleryController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const kit::Screen& screen = kit::Screen::main();
    // Layout passes come often; only a changed screen size gets further. The browser test covers a
    // pass before viewDidLoad has built anything.
    if (!browser || laidOutFor_ == kit::Size{screen.width, screen.height}) return;
    // Recorded before the frames change, so a layout pass they cause stops at the test above.
    laidOutFor_ = {screen.width, screen.height};
    layoutForScreen();
}

// The panel, the dark band and the download button where the new width and
// height put them; a raised panel comes back to rest with its caption refitted.
void NewsGalleryController::layoutForScreen() {
    const kit::Screen& screen = kit::Screen::main();
    const double W = screen.width;
    const double H = screen.height;
    maxHeight = H / 2;
    maskView->setFrame({0, H - 44, W, 44});
    // Brings the labels back under the root view first, because the frames set afterwards are in
    // its coordinates.
    resetContentView();
    // The new width must be in place before fitCaption, which measures the height for the label's
    // current width.
    contentlabel->setFrame({14, 46, W - 28, 0});
    applyCaptionSize(fitCaption(), true);
    if (navigationView) navigationView->setFrame({0, 0, W, kNavigationHeight});
    downloadBtn->setFrame({W - 60, 20, 60, 44});
    commentView->setFrame({0, 0, W, H});
}

void NewsGalleryController::buildPanel() {
    const kit::Screen& screen = kit::Screen::main();
    const double W = screen.width;
    const double H = screen.height;
    const auto& root = view();

    // At rest the panel starts kPanelGap below the middle of the screen. With H = 800 it is 400 -
    // 154 = 246 points tall, the height applyCaptionSize compares a caption with.
    rootScrollView = std::make_shared<kit::ScrollView>(kit::Rect{0, H / 2 + kPanelGap, W, H / 2 - 154});
    rootScrollView->showsHorizontalScrollIndicator = false;
    rootScrollView->showsVerticalScrollIndicator = false;
    rootScrollView->setClipsToBounds(true);
    rootScrollView->bounces = false;
    rootScrollView->backgroundColor = kPanelColor;
    rootScrollView->alpha = 0.8;
    rootScrollView->setDelegate(self());

    contentBg = std::make_shared<kit::View>(kit::Rect{0, H / 2 + kPanelGap, W, H / 2 - kPanelGap});
    // The text lies over the scroll view as a sibling, so it must let touches through for a drag
    // to reach the panel.
    contentBg->userInteractionEnabled = false;
    maskView = std::make_shared<kit::View>(kit::Rect{0, H - 44, W, 44});
    maskView->backgroundColor = kPanelColor;
    maskView->alpha = 0.8;
    maskView->userInteractionEnabled = false;
    titleLab = panelLabel({16, H / 2 + kPanelGap, W - 106, 40}, kit::TextAlignment::Left, 2);
    indexLab = panelLabel({W - 90, H / 2 + kPanelGap, 70, 30}, kit::TextAlignment::Right, 1);
    contentlabel = std::make_shared<kit::Label>(kit::Rect{14, 46, W - 28, 0});
    contentlabel->numberOfLines = 0;
    contentlabel->lineBreakMode = kit::LineBreakMode::ByWordWrapping;
    contentlabel->textColor = kit::Color::rgb(245, 245, 245);
    contentlabel->font = kit::Font::system(14);
    contentlabel->userInteractionEnabled = false;
    contentBg->addSubview(contentlabel);

    root->addSubview(rootScrollView);
    root->addSubview(contentBg);
    root->addSubview(titleLab);
    root->addSubview(indexLab);
    // Added after the labels so that a long caption passes beneath the band; code that moves the
    // labels later inserts them below `maskView` to keep this.
    root->addSubview(maskView);
}

// ---- title, index and caption ----

std::vector<std::shared_ptr<kit::View>> NewsGalleryController::panelViews() const { return {contentBg, titleLab, indexLab}; }

// A gallery of one photo, or none, shows neither title nor index. The browser counts from 0, so
// the first of five photos reads "1/5".
void NewsGalleryController::updateTitleAndIndex() {
    const std::size_t count = photos_.size();
    if (count < 2) {
        titleLab->setText("");
        indexLab->setText("");
        return;
    }
    titleLab->setText(titleStr);
    indexLab->setText(std::to_string(browser->currentIndex() + 1) + "/" + std::to_string(count));
}

// Puts the current photo's caption in the label and makes the label as tall as the text needs,
// keeping its position and width. The height is also kept in `captionHeight_`, which the scroll
// callback uses for its frames. With no current photo the caption is empty.
double NewsGalleryController::fitCaption() {
    auto photo = browser->currentPhoto();
    kit::TextAttributes plain;
    plain.kern = 0;
    kit::AttributedString caption(photo ? photo->caption : std::string(), plain);
    caption.lineSpacing = 4;
    contentlabel->setAttributedText(caption);
    contentlabel->numberOfLines = 0;
    const kit::Rect frame = contentlabel->frame();
    // The height of 100000 is just a bound too large to cut off a caption; the width is what
    // shapes the result.
    const double h = contentlabel->sizeThatFits({frame.width, 100000}).height;
    contentlabel->setFrame({frame.x, frame.y, frame.width, h});
    captionHeight_ = h;
    return h;
}

// A caption taller than the panel makes the panel draggable and shades the
// text above the bar; a short one sits still.
void NewsGalleryController::applyCaptionSize(double h, bool setLabelFrame) {
    const kit::Screen& screen = kit::Screen::main();
    const double W = screen.width;
    const double H = screen.height;
    contentBg->setFrame({0, H / 2 + kPanelGap, W, h + 42});
    // With H = 800 the limit is 246: a caption of 200 points gives exactly 246 and sits still, one
    // of 201 makes the panel draggable with a content height of 2 * 201 + 42 = 444. The content
    // width of 0 leaves no sideways scrolling.
    if (h + 46 > H / 2 - 154) {
        rootScrollView->setContentSize({0, 2 * h + 42});
        maskView->layer().shadowColor = kPanelColor;
        maskView->layer().shadowOffset = {-8, -8};
        maskView->layer().shadowOpacity = 0.7;
        return;
    }
    // An empty content size takes away the drag that a longer caption on the previous photo may
    // have allowed.
    rootScrollView->setContentSize({0, 0});
    contentBg->setFrame({0, H / 2 + kPanelGap, W, h + 42});
    if (setLabelFrame) contentlabel->setFrame({14, 46, W - 28, h});
    maskView->layer().shadowColor = kit::Color::clear();
}

// Returns the panel to rest but leaves its content size and gives the text a default height, so
// both callers run applyCaptionSize afterwards.
void NewsGalleryController::resetContentView() {
    const kit::Screen& screen = kit::Screen::main();
    const double W = screen.width;
    const double H = screen.height;
    if (flagA) {
        // Still inside the raised panel: back to the screen, as the panel leaves its scroll phase.
        flagA = false;
        for (const auto& v : panelViews()) view()->insertSubviewBelow(v, maskView);
    }
    // Set after `flagA` is cleared and before the frames, so a scroll callback raised by it would
    // take the rising branch and the resting frames still win.
    rootScrollView->setContentOffset({0, 0});
    rootScrollView->setFrame({0, H / 2 + kPanelGap, W, H / 2 - 154});
    contentBg->setFrame({0, H / 2 + kPanelGap, W, H / 2 - kPanelGap});
    titleLab->setFrame({16, H / 2 + kPanelGap, W - 106, 40});
    indexLab->setFrame({W - 90, H / 2 + kPanelGap, 70, 30});
}

// Turns the scroll offset into panel movement. While `flagA` is false each point scrolled lifts
// the panel by one; once it is true the panel stays at `maxHeight` and the labels scroll as its
// content.
void NewsGalleryController::scrollViewDidScroll(kit::ScrollView& scroll) {
    if (&scroll != rootScrollView.get()) return;
    const kit::Screen& screen = kit::Screen::main();
    const double W = screen.width;
    const double H = screen.height;
    const double o = scroll.contentOffset().y;
    const double h = captionHeight_;
    if (!flagA) {
        // The top goes up by o and the height grows by o, so the bottom edge stays at H +
        // kPanelGap - 154 throughout.
        rootScrollView->setFrame({0, H / 2 + kPanelGap - o, W, o + H / 2 - 154});
        contentBg->setFrame({0, H / 2 + kPanelGap - o, W, h + 42});
        titleLab->setFrame({16, H / 2 + kPanelGap - o, W - 106, 40});
        indexLab->setFrame({W - 90, H / 2 + kPanelGap - o, 70, 30});
        // Only a caption too tall for half the screen enters the second phase. With H = 800 that
        // needs more than 354 points; one of 201 to 354 can be dragged but stays in the rising
        // phase.
        if (rootScrollView->frame().y <= maxHeight && h + 46 > H / 2) {
            flagA = true;
            rootScrollView->setFrame({0, maxHeight, W, o + H / 2 - 154});
            // From here the frames are in the scroll view's content. At the switch o is about
            // kPanelGap, so a label at kPanelGap shows at the panel's top edge and the text does
            // not jump.
            contentBg->setFrame({0, kPanelGap, W, h + 42});
            titleLab->setFrame({16, kPanelGap, W - 106, 40});
            indexLab->setFrame({W - 90, kPanelGap, 70, 30});
            rootScrollView->addSubview(contentBg);
            rootScrollView->addSubview(titleLab);
            rootScrollView->addSubview(indexLab);
            // The text ends at kPanelGap + h + 42, which leaves 30 points free beneath it at the
            // end of the scroll.
            rootScrollView->setContentSize({0, h + 72 + kPanelGap});
        }
        return;
    }
    // Scrolled back past the switching point: the labels return to the root view at `maxHeight`,
    // where they were showing, and the content size goes back to the one applyCaptionSize set for
    // a tall caption.
    if (o < kPanelGap) {
        flagA = false;
        contentBg->setFrame({0, maxHeight, W, h + 42});
        titleLab->setFrame({16, maxHeight, W - 106, 40});
        indexLab->setFrame({W - 90, maxHeight, 70, 30});
        for (const auto& v : panelViews()) view()->insertSubviewBelow(v, maskView);
        rootScrollView->setContentSize({0, 2 * h + 42});
    }
}

// ---- paging ----

void NewsGalleryController::photoBrowserDidChangeIndex(kit::PhotoBrowser&, std::size_t) {
    // Guards against an index change reported before buildPanel has made the labels.
    if (titleLab) updateTitleAndIndex();
}

void NewsGalleryController::photoBrowserWillBeginDragging(kit::PhotoBrowser& b) {
    b.setControlsHidden(false, false);
    // Noted as the swipe begins, so that its end can tell a new photo from one that sprang back.
    oldIndex = static_cast<std::int32_t>(b.currentIndex());
}

void NewsGalleryController::photoBrowserDidEndDecelerating(kit::PhotoBrowser& b) {
    updateTitleAndIndex();
    // Only a different photo sends the panel back to rest. This comes before the caption is
    // fitted, as the reset would overwrite the text height set there.
    if (oldIndex != static_cast<std::int32_t>(b.currentIndex())) resetContentView();
    applyCaptionSize(fitCaption(), true);
}

void NewsGalleryController::photoBrowserControlsChanged(kit::PhotoBrowser&, bool hidden, bool animated) {
    auto weak = weakSelf<NewsGalleryController>(this);
    // A duration of 0 makes the change immediate, so both cases share one block.
    kit::View::animate(animated ? kit::PhotoBrowser::kControlsFade : 0, [weak, hidden] {
        auto s = weak.lock();
        if (!s) return;
        const double alpha = hidden ? 0 : 1;
        for (const auto& v : s->panelViews()) v->alpha = alpha;
        s->navigationView->alpha = alpha;
        s->maskView->alpha = alpha;
        // Comes back to the see-through 0.8 it was built with, while the labels over it return to
        // full strength.
        s->rootScrollView->alpha = hidden ? 0 : 0.8;
    });
}

// ---- saving ----

void NewsGalleryController::savePhoto() {
    // There is no browser before the view loads, and then there is no photo to save either.
    auto photo = browser ? browser->currentPhoto() : nullptr;
    // A picture still on its way is not saved, and nothing is said.
    if (!photo || !photo->image()) return;
    const bool saved = kit::PhotoLibrary::saveToAlbum(*photo->image());
    kit::Toast::show(saved ? "保存图片成功" : "保存图片失败", kSavedToastSeconds, kSavedToastAboveBottom);
}

}  // namespace client
