/*
 * Shows photos side by side in a paging scroll view, with only the pages near the visible area
 * alive. Scrolling leads to tilePages, which recycles pages, and then to didStartViewing, which
 * loads the current photo and its neighbours and tells the delegate of a new index. A finished
 * load returns through photoLoaded to refresh its page and start the neighbours. Taps and a timer
 * both end in setControlsHidden. Callbacks given to pages, photos, timers and animations hold the
 * browser weakly, so none of them keeps it alive.
 */
#include "kit/media/PhotoBrowser.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kit {

namespace {
// Equals no real index, so the next didStartViewing with photos always reports to the delegate.
constexpr std::size_t kNoPage = static_cast<std::size_t>(-1);
}  // namespace

std::shared_ptr<PhotoBrowser> PhotoBrowser::make(const Rect& frame, double maximumZoom) {
    auto browser = std::shared_ptr<PhotoBrowser>(new PhotoBrowser(frame, maximumZoom));
    // Done here and not in the constructor, because shared_from_this works only once a shared_ptr
    // owns the browser.
    browser->paging_->setDelegate(browser);
    return browser;
}

PhotoBrowser::PhotoBrowser(const Rect& frame, double maximumZoom)
    : View(frame), paging_(std::make_shared<ScrollView>()), toolbar_(std::make_shared<Toolbar>()),
      maximumZoom_(maximumZoom) {
    backgroundColor = Color::black();
    setClipsToBounds(true);
    paging_->pagingEnabled = true;
    paging_->showsHorizontalScrollIndicator = false;
    paging_->showsVerticalScrollIndicator = false;
    paging_->backgroundColor = Color::black();
    paging_->setFrame(pagingFrame());
    addSubview(paging_);
    toolbar_->tintColor = Color::white();
    toolbar_->setBarTintColor(Color::rgb(0, 0, 0, 0.5));
    toolbar_->autoresizingMask = Autoresize::FlexibleWidth | Autoresize::FlexibleTopMargin;
}

PhotoBrowser::~PhotoBrowser() {
    // The scheduled block holds only a weak pointer; cancelling merely spares the run loop a call
    // that would do nothing.
    if (pendingTap_) RunLoop::main().cancel(pendingTap_);
}

std::shared_ptr<PhotoBrowser> PhotoBrowser::self() {
    return std::static_pointer_cast<PhotoBrowser>(shared_from_this());
}

void PhotoBrowser::setPhotos(std::vector<BrowserPhotoPtr> photos) {
    photos_ = std::move(photos);
    current_ = 0;
    previous_ = kNoPage;
    reloadData();
}

BrowserPhotoPtr PhotoBrowser::currentPhoto() const {
    return current_ < photos_.size() ? photos_[current_] : nullptr;
}

void PhotoBrowser::setCurrentIndex(std::size_t index) {
    if (photos_.empty()) return;
    // An index past the end goes to the last photo. Setting current_ before the offset means that
    // a scroll callback for the new offset finds the index unchanged.
    current_ = std::min(index, photos_.size() - 1);
    paging_->setContentOffset({pagingFrame().width * double(current_), 0});
    tilePages();
    didStartViewing(current_);
}

Rect PhotoBrowser::pagingFrame() const {
    const Rect b = bounds();
    // Wider than the browser by one gap on either side, so the black between photos falls outside
    // the view at rest. A browser 320 wide gets a paging view 340 wide starting at -10; page 2
    // then lies at x = 690 in the content, and an offset of 680 puts it exactly at the browser's
    // left edge.
    return {-kPadding, 0, b.width + 2 * kPadding, b.height};
}

Rect PhotoBrowser::pageFrame(std::size_t index) const {
    const Rect paging = pagingFrame();
    return {paging.width * double(index) + kPadding, 0, bounds().width, bounds().height};
}

std::shared_ptr<PhotoPage> PhotoBrowser::pageAt(std::size_t index) const {
    for (const auto& page : visible_) {
        if (page->index == index) return page;
    }
    return nullptr;
}

void PhotoBrowser::reloadData() {
    // Every page is emptied, even one whose index remains, since the photo behind that index may
    // have changed.
    for (auto& page : visible_) {
        page->removeFromSuperview();
        page->setPhoto(nullptr);
        if (spare_.size() < kSpareLimit) spare_.push_back(page);
    }
    visible_.clear();
    if (!photos_.empty()) current_ = std::min(current_, photos_.size() - 1);
    else current_ = 0;
    const Rect paging = pagingFrame();
    paging_->setFrame(paging);
    paging_->setContentSize({paging.width * double(photos_.size()), paging.height});
    placeToolbar(controlsHidden_);
    // A host may have put the toolbar into its own view, above its own layers.
    if (!toolbar_->superview()) addSubview(toolbar_);
    paging_->setContentOffset({paging.width * double(current_), 0});
    tilePages();
    // Forgets the last report, so the delegate hears of the index again even when it is the same.
    previous_ = kNoPage;
    didStartViewing(current_);
}

void PhotoBrowser::layoutSubviews() {
    // A new size (a rotation) keeps the current photo.
    const Rect paging = pagingFrame();
    // Passes that change no size stop here; otherwise each would snap the offset back to a whole
    // page in the middle of a swipe.
    if (paging_->frame() == paging) return;
    paging_->setFrame(paging);
    paging_->setContentSize({paging.width * double(photos_.size()), paging.height});
    for (auto& page : visible_) page->setFrame(pageFrame(page->index));
    placeToolbar(controlsHidden_);
    paging_->setContentOffset({paging.width * double(current_), 0});
    tilePages();
}

// Pages live where they meet the visible area inset by twice the gap.
void PhotoBrowser::tilePages() {
    // A scroll callback that arrives while pages are added or removed would otherwise change
    // visible_ under the loops below.
    if (tiling_) return;
    tiling_ = true;
    const Rect visible = paging_->bounds();
    const double width = pagingFrame().width;
    std::size_t first = 0;
    std::size_t last = 0;
    const bool any = !photos_.empty() && width > 0;
    if (any) {
        // With pages 340 wide, an offset of 340 gives floor(360 / 340) = 1 and floor(659 / 340) =
        // 1, so only page 1 lives. Page 2 joins at offset 361, where the second sum reaches 680,
        // and page 1 leaves at 660.
        const double lo = std::floor((visible.x + kPadding * 2) / width);
        const double hi = std::floor((visible.x + visible.width - kPadding * 2 - 1) / width);
        // Clamping comes before the conversion because a pull past the first page makes the value
        // negative, which an unsigned index cannot hold.
        first = std::size_t(std::clamp(lo, 0.0, double(photos_.size() - 1)));
        last = std::size_t(std::clamp(hi, 0.0, double(photos_.size() - 1)));
    }
    std::vector<std::shared_ptr<PhotoPage>> kept;
    for (auto& page : visible_) {
        if (any && page->index >= first && page->index <= last) {
            kept.push_back(page);
            continue;
        }
        page->removeFromSuperview();
        page->setPhoto(nullptr);
        if (spare_.size() < kSpareLimit) spare_.push_back(page);
    }
    visible_ = std::move(kept);
    // Without photos first and last are both 0, so the test of any is what stops a page being made
    // for photo 0.
    for (std::size_t i = first; any && i <= last; ++i) {
        if (pageAt(i)) continue;
        auto page = dequeuePage();
        configure(*page, i);
        paging_->addSubview(page);
        visible_.push_back(page);
    }
    tiling_ = false;
}

std::shared_ptr<PhotoPage> PhotoBrowser::dequeuePage() {
    if (!spare_.empty()) {
        auto page = spare_.back();
        spare_.pop_back();
        return page;
    }
    auto page = PhotoPage::make(maximumZoom_);
    // The browser owns its pages, so a strong pointer in their callbacks would form a cycle and
    // neither would be freed.
    std::weak_ptr<PhotoBrowser> weak = self();
    page->onSingleTap = [weak] {
        if (auto s = weak.lock()) s->singleTapped();
    };
    page->onDoubleTap = [weak] {
        auto s = weak.lock();
        // The first tap of a double tap may have scheduled a toggle; it is called off here, and
        // the id is zeroed so it is not cancelled again.
        if (s && s->pendingTap_) RunLoop::main().cancel(std::exchange(s->pendingTap_, 0));
    };
    return page;
}

void PhotoBrowser::configure(PhotoPage& page, std::size_t index) {
    page.index = index;
    page.setFrame(pageFrame(index));
    page.setPhoto(photos_[index]);
}

void PhotoBrowser::scrollViewDidScroll(ScrollView&) {
    if (photos_.empty()) return;
    tilePages();
    const double width = pagingFrame().width;
    if (width <= 0) return;
    // The page under the middle of the view counts as current: at width 340, offset 169 still
    // gives page 0 and 170 gives page 1.
    const double middle = std::floor((paging_->contentOffset().x + width / 2) / width);
    const std::size_t index = std::size_t(std::clamp(middle, 0.0, double(photos_.size() - 1)));
    if (index != current_) {
        current_ = index;
        didStartViewing(index);
    }
}

void PhotoBrowser::scrollViewWillBeginDragging(ScrollView&) {
    if (auto d = delegate.lock()) d->photoBrowserWillBeginDragging(*this);
}

void PhotoBrowser::scrollViewDidEndDecelerating(ScrollView&) {
    if (auto d = delegate.lock()) d->photoBrowserDidEndDecelerating(*this);
}

void PhotoBrowser::didStartViewing(std::size_t index) {
    if (photos_.empty()) {
        if (auto d = delegate.lock()) d->photoBrowserDidChangeIndex(*this, 0);
        return;
    }
    // Runs even when the index was already reported, so a reload or a repeated jump still starts
    // the loads; only the delegate call is skipped.
    loadAround(index);
    if (index == previous_) return;
    previous_ = index;
    if (auto d = delegate.lock()) d->photoBrowserDidChangeIndex(*this, index);
}

// The current photo and its neighbours load; the others let go.
void PhotoBrowser::loadAround(std::size_t index) {
    std::weak_ptr<PhotoBrowser> weak = self();
    auto loaded = [weak](BrowserPhoto& photo) {
        if (auto s = weak.lock()) s->photoLoaded(photo);
    };
    for (std::size_t i = 0; i < photos_.size(); ++i) {
        // The larger is reduced by the smaller, as an unsigned difference below zero would wrap to
        // a huge gap.
        const std::size_t gap = i > index ? i - index : index - i;
        if (gap > 1) {
            if (photos_[i]->state() != BrowserPhoto::State::Idle) photos_[i]->unload();
            continue;
        }
        // A neighbour is passed over while the current photo is Loading; photoLoaded calls
        // loadAround again once that photo arrives.
        if (i == index || photos_[index]->state() != BrowserPhoto::State::Loading) photos_[i]->load(loaded);
    }
}

void PhotoBrowser::photoLoaded(BrowserPhoto& photo) {
    for (std::size_t i = 0; i < photos_.size(); ++i) {
        // Matching by address ignores a late load of a photo that setPhotos has since replaced.
        if (photos_[i].get() != &photo) continue;
        if (auto page = pageAt(i)) page->displayImage();
        if (i == current_) loadAround(i);
        if (auto d = delegate.lock()) d->photoBrowserDidLoadPhoto(*this, i);
        return;
    }
}

void PhotoBrowser::singleTapped() {
    // Another single tap within the delay restarts the wait, so at most one toggle is pending.
    if (pendingTap_) RunLoop::main().cancel(pendingTap_);
    std::weak_ptr<PhotoBrowser> weak = self();
    pendingTap_ = RunLoop::main().schedule(kSingleTapDelay, [weak] {
        auto s = weak.lock();
        if (!s) return;
        s->pendingTap_ = 0;
        s->toggleControls();
    });
}

void PhotoBrowser::placeToolbar(bool hidden) {
    const Rect b = bounds();
    // A phone on its side has a lower bar.
    const double height = b.width > b.height ? 32 : kToolbarHeight;
    // In a 320 by 480 browser the bar sits at y = 436 when shown and 456 when hidden; turned to
    // 480 by 320 it is 32 high at y = 288.
    toolbar_->setFrame({0, b.height - height + (hidden ? kToolbarSlide : 0), b.width, height});
    toolbar_->alpha = hidden ? 0 : 1;
}

void PhotoBrowser::setControlsHidden(bool hidden, bool animated, bool permanent) {
    // Without photos there is nothing to look at instead.
    if (photos_.empty()) hidden = false;
    // The old countdown must end first, or it could hide controls that were just asked to stay.
    // Showing them again, unless permanent, starts a full new delay below.
    cancelControlHiding();
    const bool wasHidden = controlsHidden_;
    controlsHidden_ = hidden;
    // Sets the lowered, transparent position outside the animation, so the bar has a place to rise
    // and fade in from.
    if (wasHidden && !hidden) placeToolbar(true);
    std::weak_ptr<PhotoBrowser> weak = self();
    View::animate(animated ? kControlsFade : 0, [weak, hidden] {
        if (auto s = weak.lock()) s->placeToolbar(hidden);
    });
    if (auto d = delegate.lock()) d->photoBrowserControlsChanged(*this, hidden, animated);
    if (!hidden && !permanent) hideControlsAfterDelay();
}

void PhotoBrowser::toggleControls() { setControlsHidden(!controlsHidden_, true); }

void PhotoBrowser::hideControlsAfterDelay() {
    if (controlsHidden_) return;
    cancelControlHiding();
    std::weak_ptr<PhotoBrowser> weak = self();
    hideTimer_ = Timer::scheduled(delayToHideElements, false, [weak] {
        if (auto s = weak.lock()) s->setControlsHidden(true, true);
    });
}

void PhotoBrowser::cancelControlHiding() { hideTimer_.invalidate(); }

void PhotoBrowser::releaseMemory() {
    for (std::size_t i = 0; i < photos_.size(); ++i) {
        // Neighbours go too, unlike in loadAround, which loads them again the next time it runs.
        if (i != current_) photos_[i]->unload();
    }
    spare_.clear();
}

}  // namespace kit
