/*
 * Pages through pictures in a horizontal collection view and, if asked, advances them by timer.
 * For endless scrolling the list is repeated kLoopCopies times and layoutSubviews starts in the
 * middle; an item finds its picture by its row modulo the picture count. New addresses first
 * become blank images, which downloads replace one by one. A generation number, raised with each
 * new address list, lets late downloads and retries notice that they are stale. The carousel must
 * be owned by a shared_ptr before addresses are set, because the downloads hold it weakly.
 */
#include "src/ui/Bannerloop.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/Dispatch.h"
#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "src/ui/BannerloopCell.h"
#include "src/ui/DotPageControl.h"

namespace client {

// The collection view's data source and delegate.  The carousel owns it and
// the collection view holds it weakly, so a carousel that goes away detaches.
class Bannerloop::Bridge : public kit::CollectionViewDataSource, public kit::CollectionViewDelegate {
public:
    // Keeps a plain reference, so the bridge must not be called once the carousel is gone; the
    // destructor detaches it from the collection view.
    explicit Bridge(Bannerloop& owner) : owner_(owner) {}

    int numberOfItems(kit::CollectionView&, int) override { return owner_.totalItemsCount_; }
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView& view, const kit::IndexPath& ip) override {
        return owner_.cellForItem(view, ip);
    }
    void didSelectItem(kit::CollectionView&, const kit::IndexPath& ip) override {
        // The delegate gets the picture's index, not the item's: with 4 pictures, row 9 reports 9
        // % 4 = 1. The zero check keeps the modulo from dividing by zero.
        const int n = owner_.pictureCount();
        if (n == 0) return;
        if (auto d = owner_.delegate.lock()) d->cycleScrollView(owner_, ip.row % n);
    }
    void scrollViewDidScroll(kit::ScrollView&) override { owner_.didScroll(); }
    void scrollViewWillBeginDragging(kit::ScrollView&) override {
        // The timer rests while a finger drags, so that it does not pull the page away.
        // autoScroll_ stays set, and the end of the drag starts a full new interval.
        if (owner_.autoScroll_) owner_.invalidateTimer();
    }
    void scrollViewDidEndDragging(kit::ScrollView&, bool) override {
        if (owner_.autoScroll_) owner_.setupTimer();
    }

private:
    Bannerloop& owner_;
};

// The bridge must exist before setupMainView, which hands it to the collection view.
Bannerloop::Bannerloop(const kit::Rect& frame) : kit::View(frame), bridge_(std::make_shared<Bridge>(*this)) {
    backgroundColor = kit::Color::lightGray();
    setupMainView();
}

Bannerloop::~Bannerloop() {
    invalidateTimer();
    mainView_->setDataSource({});
    mainView_->setDelegate({});
}

std::shared_ptr<Bannerloop> Bannerloop::cycleScrollViewWithFrame(const kit::Rect& frame,
                                                                 const std::vector<std::string>& imageURLStringsGroup) {
    auto carousel = std::make_shared<Bannerloop>(frame);
    carousel->setImageURLStringsGroup(imageURLStringsGroup);
    return carousel;
}

std::shared_ptr<Bannerloop> Bannerloop::cycleScrollViewWithFrame(const kit::Rect& frame,
                                                                 const std::vector<kit::ImagePtr>& imagesGroup) {
    auto carousel = std::make_shared<Bannerloop>(frame);
    carousel->setImagesGroup(imagesGroup);
    return carousel;
}

void Bannerloop::setupMainView() {
    flowLayout_ = std::make_shared<kit::CollectionViewFlowLayout>();
    // One item fills the whole frame and there is no spacing, so offset divided by width gives the
    // item. automaticScroll and currentIndex rely on this.
    flowLayout_->itemSize = frame().size();
    flowLayout_->minimumLineSpacing = 0;
    flowLayout_->scrollDirection = kit::CollectionViewFlowLayout::Direction::Horizontal;
    mainView_ = std::make_shared<kit::CollectionView>(bounds(), flowLayout_);
    mainView_->backgroundColor = kit::Color::clear();
    mainView_->pagingEnabled = true;
    mainView_->showsHorizontalScrollIndicator = false;
    mainView_->showsVerticalScrollIndicator = false;
    mainView_->registerCellClass<BannerloopCell>(BannerloopCell::kReuseIdentifier);
    mainView_->setDataSource(bridge_);
    mainView_->setDelegate(bridge_);
    addSubview(mainView_);
}

void Bannerloop::setImageURLStringsGroup(std::vector<std::string> addresses) {
    imageURLStringsGroup_ = std::move(addresses);
    // Raised before any new load starts, so that callbacks still pending for the old list find a
    // different number and stop.
    ++listGeneration_;
    networkFailedRetryCount_ = 0;
    std::vector<kit::ImagePtr> empty;
    // One blank image per address gives each download a slot to write to and makes the picture
    // count right before the first load returns.
    for (std::size_t i = 0; i < imageURLStringsGroup_.size(); ++i) empty.push_back(std::make_shared<kit::Image>());
    setImagesGroup(std::move(empty));
    for (int i = 0; i < int(imageURLStringsGroup_.size()); ++i) loadImageAtIndex(i);
}

void Bannerloop::setLocalizationImagesGroup(std::vector<kit::ImagePtr> images) { setImagesGroup(std::move(images)); }

void Bannerloop::setImagesGroup(std::vector<kit::ImagePtr> images) {
    imagesGroup_ = std::move(images);
    // The item count is worked out here, so a later change of infiniteLoop does not alter it until
    // the next list is set.
    totalItemsCount_ = infiniteLoop ? pictureCount() * kLoopCopies : pictureCount();
    if (pictureCount() == 1) {
        mainView_->scrollEnabled = false;
    } else {
        mainView_->scrollEnabled = true;
        setAutoScroll(autoScroll_);
    }
    setupPageControl();
    mainView_->reloadData();
    // Offset 0 is also the signal for layoutSubviews to jump to the middle of the copies, which is
    // why a layout is requested next.
    mainView_->setContentOffset({0, 0}, false);
    setNeedsLayout();
}

void Bannerloop::setPlaceholderImage(kit::ImagePtr image) {
    placeholderImage_ = std::move(image);
    if (!backgroundImageView_) {
        backgroundImageView_ = std::make_shared<kit::ImageView>(bounds());
        // The collection view's background is clear, so the placeholder below shows through
        // wherever no picture covers it.
        insertSubviewBelow(backgroundImageView_, mainView_);
    }
    backgroundImageView_->image = placeholderImage_;
}

void Bannerloop::setAutoScrollTimeInterval(double seconds) {
    autoScrollTimeInterval_ = seconds;
    // Restarts a running timer, which would otherwise keep the old interval.
    setAutoScroll(autoScroll_);
}

void Bannerloop::setAutoScroll(bool on) {
    autoScroll_ = on;
    invalidateTimer();
    if (autoScroll_) setupTimer();
}

void Bannerloop::setShowPageControl(bool show) {
    showPageControl_ = show;
    if (pageControl_) pageControl_->hidden = !show;
}

void Bannerloop::setPageControlStyle(int style) {
    pageControlStyle_ = style;
    setupPageControl();
}

void Bannerloop::setPageControlDotSize(kit::Size size) {
    pageControlDotSize_ = size;
    setupPageControl();
}

void Bannerloop::setDotColor(kit::Color color) {
    dotColor_ = color;
    // The dot control takes the colour through its own setter, the standard one through its
    // current-page tint.
    if (auto dots = std::dynamic_pointer_cast<DotPageControl>(pageControl_)) {
        dots->setDotColor(color);
    } else if (pageControl_) {
        pageControl_->currentPageIndicatorTintColor = color;
    }
    if (pageControl_) pageControl_->setNeedsLayout();
}

void Bannerloop::setupPageControl() {
    // The control is rebuilt from scratch on each change of list, style or dot size. It stays null
    // for a single page that is to be hidden and for an unknown style, so its users check for
    // null.
    if (pageControl_) pageControl_->removeFromSuperview();
    pageControl_.reset();
    if (pictureCount() <= 1 && hidesForSinglePage) return;
    if (pageControlStyle_ == ClassicPageControl) {
        pageControl_ = std::make_shared<kit::PageControl>();
    } else if (pageControlStyle_ == DotPageControlStyle) {
        auto dots = std::make_shared<DotPageControl>();
        dots->dotSize = pageControlDotSize_;
        pageControl_ = dots;
    } else {
        return;
    }
    pageControl_->setNumberOfPages(pictureCount());
    pageControl_->currentPageIndicatorTintColor = dotColor_;
    // Touches go through the dots to the pictures below.
    pageControl_->userInteractionEnabled = false;
    pageControl_->hidden = !showPageControl_;
    addSubview(pageControl_);
    setNeedsLayout();
}

void Bannerloop::setupTimer() {
    invalidateTimer();
    // The timer is the carousel's own and stops with it.
    timer_ = kit::Timer::scheduled(autoScrollTimeInterval_, true, [this] { automaticScroll(); });
}

void Bannerloop::invalidateTimer() { timer_.invalidate(); }

void Bannerloop::automaticScroll() {
    if (totalItemsCount_ == 0) return;
    const double width = flowLayout_->itemSize.width;
    if (width <= 0) return;
    // With width 375 and offset 750 the current item is 2 and the target 3. Past the end, say at
    // 400 items of 4 pictures, the target 400 becomes 200, which is again the first picture; the
    // jump is not animated, and the animated scroll that follows finds the item already in place.
    int target = int(std::floor(mainView_->contentOffset().x / width)) + 1;
    if (target >= totalItemsCount_) {
        target = infiniteLoop ? totalItemsCount_ / 2 : 0;
        mainView_->scrollToItem(kit::IndexPath::forItem(target, 0), kit::CollectionView::ScrollPosition::Left, false);
    }
    mainView_->scrollToItem(kit::IndexPath::forItem(target, 0), kit::CollectionView::ScrollPosition::Left, true);
}

int Bannerloop::currentIndex() const {
    const int n = pictureCount();
    const double width = mainView_->bounds().width;
    if (n == 0 || width <= 0) return 0;
    // Half a width is added so that the index changes when a page is half over: at width 375,
    // offset 180 gives 0 and offset 200 gives 1. The modulo brings the item back to its picture.
    return int(std::floor((mainView_->contentOffset().x + width / 2) / width)) % n;
}

void Bannerloop::didScroll() {
    if (pictureCount() == 0 || !pageControl_) return;
    pageControl_->setCurrentPage(currentIndex());
}

void Bannerloop::loadImageAtIndex(int index) {
    // Pictures given as images have no addresses, yet cellForItem may ask for one of them here;
    // the range check then yields an empty address.
    const std::string address =
        index >= 0 && index < int(imageURLStringsGroup_.size()) ? imageURLStringsGroup_[std::size_t(index)] : "";
    auto& loader = kit::ImageLoader::shared();
    if (kit::ImagePtr cached = loader.cachedImage(address)) {
        if (index < pictureCount()) imagesGroup_[std::size_t(index)] = cached;
        return;
    }
    // The download must not keep the carousel alive, so its callback locks this weak pointer
    // first.
    std::weak_ptr<Bannerloop> weak = std::static_pointer_cast<Bannerloop>(weak_from_this().lock());
    const std::uint64_t generation = listGeneration_;
    loader.load(
        address,
        [weak, index, address, generation](const kit::ImageLoadResult& result) {
            auto self = weak.lock();
            if (!self || self->listGeneration_ != generation) return;
            if (result.image) {
                // Dropped when the list changed under the download.
                if (index >= int(self->imageURLStringsGroup_.size()) ||
                    self->imageURLStringsGroup_[std::size_t(index)] != address || index >= self->pictureCount()) {
                    return;
                }
                self->imagesGroup_[std::size_t(index)] = result.image;
                // Posted to the main queue, so the reload does not run inside the loader's
                // callback.
                kit::dispatch::async_main([weak] {
                    if (auto s = weak.lock()) s->mainView_->reloadData();
                });
                return;
            }
            // The retry count is shared by all pictures of the list, not kept per picture, and
            // returns to 0 with new addresses.
            if (self->networkFailedRetryCount_ > kMaxRetries) return;
            ++self->networkFailedRetryCount_;
            kit::dispatch::after(kRetryDelay, [weak, index, generation] {
                auto s = weak.lock();
                if (s && s->listGeneration_ == generation) s->loadImageAtIndex(index);
            });
        },
        kit::ImageLoadOptions{.retryFailed = true});
}

std::shared_ptr<kit::CollectionViewCell> Bannerloop::cellForItem(kit::CollectionView& view, const kit::IndexPath& ip) {
    auto cell = std::static_pointer_cast<BannerloopCell>(view.dequeueReusableCell(BannerloopCell::kReuseIdentifier, ip));
    const int n = pictureCount();
    if (n == 0) return cell;
    const int k = ip.row % n;
    kit::ImagePtr image = imagesGroup_[std::size_t(k)];
    // A width of 0 marks a picture that has not arrived. With a placeholder set, the cell shows
    // that and the load is asked for again; without one, the blank image goes to the cell.
    if ((!image || image->size().width <= 0) && placeholderImage_) {
        image = placeholderImage_;
        loadImageAtIndex(k);
    }
    if (presentType == 1) {
        cell->setFitImage(image);
    } else {
        cell->setFillImage(image);
    }
    // A reused cell may still carry the live mark of another picture, so it is hidden first and
    // shown again only for a status other than 0.
    cell->hideLiveStatus();
    // Titles and live records shorter than the pictures leave the rest without.
    if (!titlesGroup.empty()) cell->setTitle(k < int(titlesGroup.size()) ? titlesGroup[std::size_t(k)] : "");
    if (!liveGroup.empty() && k < int(liveGroup.size()) && liveGroup[std::size_t(k)].get("status").intValue() != 0) {
        cell->setLiveStatus(liveGroup[std::size_t(k)]);
    }
    // The label's look is copied once per cell, so later changes to these settings do not reach
    // cells already configured.
    if (!cell->hasConfigured) {
        cell->titleLabelTextColor = titleLabelTextColor;
        cell->titleLabelTextFont = titleLabelTextFont;
        cell->titleLabelBackgroundColor = titleLabelBackgroundColor;
        cell->titleLabelHeight = titleLabelHeight;
        cell->hasConfigured = true;
    }
    return cell;
}

void Bannerloop::setFrame(const kit::Rect& frame) {
    kit::View::setFrame(frame);
    if (flowLayout_) {
        // The item size has to follow the frame, or pages and items would no longer line up.
        flowLayout_->itemSize = frame.size();
        flowLayout_->invalidate();
    }
}

void Bannerloop::layoutSubviews() {
    kit::View::layoutSubviews();
    mainView_->setFrame(bounds());
    // Starting in the middle leaves copies on both sides, so the user can also drag back from the
    // first picture. Any other offset is kept, so an ordinary layout does not move the page.
    if (mainView_->contentOffset().x == 0 && totalItemsCount_ > 0) {
        const int target = infiniteLoop ? totalItemsCount_ / 2 : 0;
        mainView_->scrollToItem(kit::IndexPath::forItem(target, 0), kit::CollectionView::ScrollPosition::Left, false);
    }
    if (pageControl_) {
        const int n = pictureCount();
        kit::Size size;
        if (auto dots = std::dynamic_pointer_cast<DotPageControl>(pageControl_)) {
            size = dots->sizeForNumberOfPages(n);
        } else {
            // Five pictures with dots 10 wide take 5 * 10 * 1.2 = 60. In a view 375 wide that puts
            // x at 157.5 when centred, or at 305 when pageControlAliment is 0.
            size = {n * pageControlDotSize_.width * 1.2, pageControlDotSize_.height};
        }
        const double x = pageControlAliment != 0 ? (bounds().width - size.width) / 2
                                                 : mainView_->bounds().width - size.width - 10;
        // The height comes from the screen's width, not from this view: on a screen 375 wide, dots
        // 10 high sit at 211 - 10 - 10 = 191.
        const double y = kit::Screen::main().width * 211 / 375 - size.height - 10;
        pageControl_->setFrame({x, y, size.width, size.height});
        pageControl_->hidden = !showPageControl_;
    }
    if (backgroundImageView_) backgroundImageView_->setFrame(bounds());
}

void Bannerloop::didMoveToSuperview() {
    kit::View::didMoveToSuperview();
    // A carousel taken off screen stops ticking. autoScroll_ keeps its value, so the end of a drag
    // or a new list of several pictures starts the timer again.
    if (!superview()) invalidateTimer();
}

}  // namespace client
