/*
 * Fits a photo's picture to its page and keeps it centred while the page is zoomed or resized.
 * Showing a photo or changing the page's size leads to fitToPage(), which resets the zoom, sizes
 * the image view and the content, then sets the zoom limit and the opening offset. Centring is
 * left to layoutSubviews(), which zooming requests again through the delegate callback. A failed
 * photo takes the same path but stays locked at zoom 1.
 */
#include "kit/media/PhotoPage.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kit/ui/GestureRecognizer.h"

namespace kit {

std::shared_ptr<PhotoPage> PhotoPage::make(double maximumZoom) {
    auto page = std::shared_ptr<PhotoPage>(new PhotoPage(maximumZoom));
    page->setDelegate(page);
    // The tap closures hold the page weakly: a strong pointer inside recognizers added to that
    // same page would form a cycle.
    std::weak_ptr<PhotoPage> weak = page;
    auto single = std::make_shared<TapGestureRecognizer>();
    single->addTarget(page, [weak](GestureRecognizer&) {
        if (auto p = weak.lock(); p && p->onSingleTap) p->onSingleTap();
    });
    auto twice = std::make_shared<TapGestureRecognizer>();
    twice->numberOfTapsRequired = 2;
    twice->addTarget(page, [weak](GestureRecognizer&) {
        auto p = weak.lock();
        if (!p) return;
        // Runs before the zoom changes, so the callback still sees the old zoom.
        if (p->onDoubleTap) p->onDoubleTap();
        p->handleDoubleTap();
    });
    page->addGestureRecognizer(single);
    page->addGestureRecognizer(twice);
    return page;
}

PhotoPage::PhotoPage(double maximumZoom) : imageView_(std::make_shared<ImageView>()), maximumZoom_(maximumZoom) {
    showsHorizontalScrollIndicator = false;
    showsVerticalScrollIndicator = false;
    decelerationRate = 0.99;
    backgroundColor = Color::black();
    imageView_->contentMode = ContentMode::Center;
    addSubview(imageView_);
}

void PhotoPage::setPhoto(BrowserPhotoPtr photo) {
    photo_ = std::move(photo);
    displayImage();
}

void PhotoPage::displayImage() {
    // Without a photo this is false and the picture stays null, so the page is emptied.
    failed_ = photo_ && photo_->state() == BrowserPhoto::State::Failed;
    ImagePtr picture;
    if (photo_ && photo_->image()) picture = photo_->image();
    else if (failed_) picture = Image::named(kFailureImage, {64, 64});
    imageView_->image = picture;
    imageView_->contentMode = failed_ ? ContentMode::Center : ContentMode::ScaleToFill;
    fitToPage();
}

void PhotoPage::setFrame(const Rect& frame) {
    // Decided before the base class takes the new frame. A mere move skips the refit, which would
    // reset the zoom.
    const bool resized = frame.size() != bounds().size();
    ScrollView::setFrame(frame);
    if (resized) fitToPage();
}

// Zoom 1 is the picture fitted inside the page; a picture of nearly the
// page's shape opens at the zoom that fills the page instead.
void PhotoPage::fitToPage() {
    // Zoom and transform are reset first because the frames set below are in unzoomed points.
    minimumZoomScale = 1;
    maximumZoomScale = 1;
    setZoomScale(1);
    imageView_->setTransform(AffineTransform());
    const Size page = bounds().size();
    const ImagePtr& picture = imageView_->image;
    if (!picture || page.width <= 0 || page.height <= 0) {
        imageView_->setFrame({0, 0, page.width, page.height});
        setContentSize({0, 0});
        return;
    }
    Size shown = picture->size();
    // The failure picture is given the page's size, so fit is 1 and its view covers the page. The
    // same fallback avoids dividing by a zero side.
    if (failed_ || shown.width <= 0 || shown.height <= 0) shown = page;
    const double fit = std::min(page.width / shown.width, page.height / shown.height);
    const Size fitted{shown.width * fit, shown.height * fit};
    imageView_->setFrame({0, 0, fitted.width, fitted.height});
    setContentSize(fitted);
    if (failed_) {
        setNeedsLayout();
        layoutIfNeeded();
        return;
    }
    // A 400 x 300 picture on a 320 x 480 page has fit 0.8 and fitted size 320 x 240, so fill =
    // max(1, 2) = 2. The maximum is never below fill, which keeps the opening zoom in range.
    const double fill = std::max(page.width / fitted.width, page.height / fitted.height);
    maximumZoomScale = std::max(maximumZoom_, fill);
    const double pictureShape = shown.width / shown.height;
    const double pageShape = page.width / page.height;
    // Shapes 600 x 900 (0.667) and 300 x 400 (0.75) differ by 0.083, so that picture opens
    // filling, at zoom 1.125.
    if (std::fabs(pictureShape - pageShape) <= kFillTolerance) setZoomScale(fill);
    // Opened filling: look at its middle.
    const Size content = contentSize();
    setContentOffset({std::max(0.0, (content.width - page.width) / 2), std::max(0.0, (content.height - page.height) / 2)});
    setNeedsLayout();
    layoutIfNeeded();
}

void PhotoPage::handleDoubleTap() {
    if (!photo_ || !photo_->image()) return;
    // A page opened at its fill zoom also counts as zoomed in, so its first double tap goes back
    // to the minimum.
    if (zoomScale() > minimumZoomScale) setZoomScale(minimumZoomScale, true);
    else setZoomScale(std::min(maximumZoomScale, std::max(2.0, minimumZoomScale * 2)), true);
    setNeedsLayout();
}

// A picture smaller than the page sits in its middle.
void PhotoPage::layoutSubviews() {
    ScrollView::layoutSubviews();
    const Size page = bounds().size();
    Rect f = imageView_->frame();
    // Each axis is handled alone: a frame 200 wide on a 320 page gets x = 60, while one at least
    // as wide starts at 0.
    f.x = f.width < page.width ? (page.width - f.width) / 2 : 0;
    f.y = f.height < page.height ? (page.height - f.height) / 2 : 0;
    imageView_->setFrame(f);
}

}  // namespace kit
