/*
 * Builds a page and takes its picture through loading, fitting, zooming and closing. The factories
 * create the object first and call build() second; build() sets up the views and gestures and
 * starts the load. When the full picture arrives, loaded() works out its fitted place and
 * zoomImage() moves the shown picture there after zoomDelay_. The page does not remove itself:
 * dismiss() hands its delegate the rectangle to fly back to.
 */
#include "src/ui/DXSingleLoadingImage.h"

#include "kit/foundation/Dispatch.h"
#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ProgressHUD.h"

namespace client {

namespace {

constexpr double kMaxZoom = 2;
constexpr double kMinZoom = 1;
constexpr double kMoveDuration = 0.3;
constexpr double kLoadingZoomDelay = 0.5;

}  // namespace

std::shared_ptr<DXSingleLoadingImage> DXSingleLoadingImage::initWithImage(kit::ImagePtr image,
                                                                          const kit::Rect& originRect,
                                                                          const std::string& imageUrl) {
    const auto& screen = kit::Screen::main();
    return initWithFrame({0, 0, screen.width, screen.height}, std::move(image), originRect, imageUrl);
}

std::shared_ptr<DXSingleLoadingImage> DXSingleLoadingImage::initWithFrame(const kit::Rect& frame,
                                                                          kit::ImagePtr image,
                                                                          const kit::Rect& originRect,
                                                                          const std::string& imageUrl) {
    // build() calls shared_from_this(), which works only once a shared_ptr owns the page, so this
    // work cannot move into the constructor.
    auto page = std::make_shared<DXSingleLoadingImage>(frame);
    page->build(std::move(image), originRect, imageUrl);
    return page;
}

DXSingleLoadingImage::DXSingleLoadingImage(const kit::Rect& frame) : kit::View(frame) {}

void DXSingleLoadingImage::build(kit::ImagePtr image, const kit::Rect& originRect, const std::string& imageUrl) {
    originImage = std::move(image);
    currentRect = originRect.isEmpty() ? restingRect(originImage) : originRect;
    originUrl = imageUrl;
    isTapToZoom = false;
    auto self = std::static_pointer_cast<DXSingleLoadingImage>(shared_from_this());

    scroll = std::make_shared<kit::ScrollView>(bounds());
    scroll->maximumZoomScale = kMaxZoom;
    scroll->minimumZoomScale = kMinZoom;
    scroll->setDelegate(std::weak_ptr<kit::ScrollViewDelegate>(self));
    scroll->scrollEnabled = false;  // until the first zoom
    addSubview(scroll);

    imageView = std::make_shared<kit::ImageView>(currentRect);
    imageView->image = originImage;
    scroll->addSubview(imageView);

    // The page holds its recognizers, so handlers with a strong reference back to it would keep it
    // alive for good.
    std::weak_ptr<DXSingleLoadingImage> weak = self;
    auto single = std::make_shared<kit::TapGestureRecognizer>();
    single->addTarget(self, [weak](kit::GestureRecognizer&) {
        if (auto s = weak.lock()) s->dismiss();
    });
    auto twice = std::make_shared<kit::TapGestureRecognizer>();
    twice->numberOfTapsRequired = 2;
    twice->addTarget(self, [weak](kit::GestureRecognizer&) {
        if (auto s = weak.lock()) s->tapToZoom();
    });
    // Without this the first tap of a double tap would already close the page.
    single->requireToFail(twice);
    addGestureRecognizer(single);
    addGestureRecognizer(twice);

    // The page starts clear, so what lies behind it shows until startLoading() turns it black.
    backgroundColor = kit::Color::black().withAlpha(0);
    // The full picture loads into this hidden view, so the small one stays on show until loaded()
    // swaps it. Its frame later serves as the target of the flight.
    loader_ = std::make_shared<kit::ImageView>();
    loader_->hidden = true;
    scroll->addSubview(loader_);

    startLoading();
}

void DXSingleLoadingImage::startLoading() {
    auto& loader = kit::ImageLoader::shared();
    auto self = std::static_pointer_cast<DXSingleLoadingImage>(shared_from_this());
    // A picture already on disk gets a black background at once and no delay. Otherwise, and also
    // for an empty address, the small picture moves to the middle under a spinner.
    if (!originUrl.empty() && loader.isOnDisk(originUrl)) {
        backgroundColor = kit::Color::black();
        zoomDelay_ = 0;
    } else {
        const kit::Point middle = bounds().center();
        kit::View::animate(kMoveDuration, [self, middle] {
            self->imageView->setCenter(middle);
            self->backgroundColor = kit::Color::black();
        });
        kit::ProgressHUD::showWithStatus("");
        // The delay of 0.5 s is longer than the 0.3 s move to the middle, so the two animations of
        // the same view do not overlap even if the load ends at once.
        zoomDelay_ = kLoadingZoomDelay;
    }
    // A load that ends after the page has gone finds nothing to lock and is dropped.
    std::weak_ptr<DXSingleLoadingImage> weak = self;
    loader.setImage(loader_, originUrl, originImage, [weak](const kit::ImageLoadResult& result) {
        auto s = weak.lock();
        if (!s) return;
        if (result.ok()) {
            s->loaded(result.image);
        } else {
            // On failure the small picture stays where it is and just the spinner goes.
            kit::ProgressHUD::dismiss();
        }
    });
}

void DXSingleLoadingImage::loaded(const kit::ImagePtr& image) {
    const kit::Size size = image->size();
    const auto& screen = kit::Screen::main();
    scroll->setContentSize(size);
    const kit::Size fitted = scaleImageWidth(size.width, size.height, screen.width, screen.height);
    // Centres the fitted size on the screen: a picture of 800x1200 on a 400x800 screen becomes
    // 400x600 at (0, 100).
    loader_->setFrame({(screen.width - fitted.width) / 2, (screen.height - fitted.height) / 2, fitted.width,
                       fitted.height});
    imageView->image = image;
    std::weak_ptr<DXSingleLoadingImage> weak = std::static_pointer_cast<DXSingleLoadingImage>(shared_from_this());
    const kit::Rect target = loader_->frame();
    kit::dispatch::after(zoomDelay_, [weak, target] {
        if (auto s = weak.lock()) s->zoomImage(target);
    });
}

// Without a picture the result is an empty rectangle at the middle of the screen.
kit::Rect DXSingleLoadingImage::restingRect(const kit::ImagePtr& image) {
    const auto& screen = kit::Screen::main();
    kit::Size size{0, 0};
    if (image) size = scaleImageWidth(image->size().width, image->size().height, screen.width, screen.height);
    return {(screen.width - size.width) / 2, (screen.height - size.height) / 2, size.width, size.height};
}

// Shrinks to the side that overflows, and when both do, to the one the proportions make tighter.
// For a limit of 400x800, 1000x500 becomes 400x200, 200x1600 becomes 100x800, and 800x1200 becomes
// 400x600. A side exactly equal to its limit fails the strict tests and falls through to the last
// line, which compares proportions.
kit::Size DXSingleLoadingImage::scaleImageWidth(double w, double h, double maxWidth, double maxHeight) {
    const double W = static_cast<float>(maxWidth);
    const double H = maxHeight;
    // An empty size is returned as it came, which keeps the divisions below from dividing by zero.
    if (w <= 0 || h <= 0) return {w, h};
    const kit::Size widthBound{W, W * h / w};
    const kit::Size heightBound{w * H / h, H};
    if (w < W && h < H) return {w, h};
    if (w < W && h > H) return heightBound;
    if (w > W && h < H) return widthBound;
    return w / h > W / H ? widthBound : heightBound;
}

void DXSingleLoadingImage::setShownFrame(kit::View& v, const kit::Rect& r) {
    const kit::AffineTransform& t = v.transform();
    // The arithmetic below holds for a plain positive scale. An unscaled, turned, skewed or
    // mirrored view has its frame set directly.
    if (t.isIdentity() || t.b != 0 || t.c != 0 || t.a <= 0 || t.d <= 0) {
        v.setFrame(r);
        return;
    }
    const kit::Rect b = v.bounds();
    // At scale 2 a target of 100x50 needs bounds of 50x25. The centre marks the anchor point, so
    // it is placed by the anchor's share of the rectangle.
    v.setBounds({b.x, b.y, r.width / t.a, r.height / t.d});
    const kit::Point anchor = v.layer().anchorPoint;
    v.setCenter({r.x + r.width * anchor.x, r.y + r.height * anchor.y});
}

void DXSingleLoadingImage::zoomImage(const kit::Rect& rect) {
    kit::ProgressHUD::dismiss();
    auto view = imageView;
    kit::View::animate(kMoveDuration, [view, rect] { setShownFrame(*view, rect); });
}

void DXSingleLoadingImage::tapToZoom() {
    // A pinch can reach the maximum without touching the flag, so at full zoom a double tap goes
    // back to 1 whatever the flag says. At other scales the flag flips: after a pinch to 1.5 with
    // the flag off, the tap zooms on to 2.
    if (scroll->zoomScale() == kMaxZoom) {
        isTapToZoom = false;
    } else {
        isTapToZoom = !isTapToZoom;
    }
    scroll->setZoomScale(isTapToZoom ? kMaxZoom : kMinZoom, true);
}

void DXSingleLoadingImage::scrollViewDidZoom(kit::ScrollView& scrollView) {
    scrollView.scrollEnabled = true;
    kit::Point c = scrollView.center();
    const kit::Size content = scrollView.contentSize();
    const kit::Size box = scrollView.bounds().size();
    // On an axis where the content outgrows the box the picture is centred in the content,
    // otherwise in the box. Content of 800x600 in a box of 400x800 gives (400, 400).
    if (content.width > box.width) c.x = content.width / 2;
    if (content.height > box.height) c.y = content.height / 2;
    imageView->setCenter(c);
}

void DXSingleLoadingImage::dismiss() {
    kit::ProgressHUD::dismiss();
    const kit::Point offset = scroll->contentOffset();
    // The picture lives in the scroll view's content, so the offset is added to make it land at
    // the right place on screen. With an offset of (150, 80), an origin at (20, 100) becomes (170,
    // 180).
    if (auto d = delegate.lock()) d->dismissView(*this, currentRect.offsetBy(offset.x, offset.y));
}

}  // namespace client
