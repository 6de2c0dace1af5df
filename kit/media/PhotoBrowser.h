#pragma once
// A full-screen photo browser: its photos page sideways (10 points of black
// between neighbours), each on a recycled zooming page that loads its own
// picture; the current photo's neighbours load ahead and photos further away
// let their pictures go.  A single tap on a photo toggles the controls 0.2 s
// later (a double tap zooms instead); shown controls hide by themselves after
// a delay.  The bottom toolbar carries whatever the host puts in it; the host
// may also move it into its own view (it keeps the browser's bottom edge).

#include <cstddef>
#include <memory>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Timer.h"
#include "kit/media/BrowserPhoto.h"
#include "kit/media/PhotoPage.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/View.h"

namespace kit {

class PhotoBrowser;

class PhotoBrowserDelegate {
public:
    virtual ~PhotoBrowserDelegate() = default;
    virtual void photoBrowserDidChangeIndex(PhotoBrowser&, std::size_t /*index*/) {}
    // The controls were shown or hidden; the host fades its own with them.
    virtual void photoBrowserControlsChanged(PhotoBrowser&, bool /*hidden*/, bool /*animated*/) {}
    virtual void photoBrowserDidLoadPhoto(PhotoBrowser&, std::size_t /*index*/) {}
    // The paging scroll view's own moments.
    virtual void photoBrowserWillBeginDragging(PhotoBrowser&) {}
    virtual void photoBrowserDidEndDecelerating(PhotoBrowser&) {}
};

class PhotoBrowser : public View, public ScrollViewDelegate {
public:
    static constexpr double kPadding = 10;
    static constexpr double kToolbarHeight = 44;
    static constexpr double kControlsFade = 0.35;
    static constexpr double kSingleTapDelay = 0.2;
    static constexpr double kToolbarSlide = 20;
    static constexpr std::size_t kSpareLimit = 2;

    static std::shared_ptr<PhotoBrowser> make(const Rect& frame, double maximumZoom = 3);
    ~PhotoBrowser() override;
    std::string_view className() const override { return "PhotoBrowser"; }

    std::weak_ptr<PhotoBrowserDelegate> delegate;
    // Seconds shown controls wait before they hide.
    double delayToHideElements = 5;

    const std::vector<BrowserPhotoPtr>& photos() const { return photos_; }
    void setPhotos(std::vector<BrowserPhotoPtr> photos);
    std::size_t currentIndex() const { return current_; }
    void setCurrentIndex(std::size_t index);
    BrowserPhotoPtr currentPhoto() const;

    const std::shared_ptr<ScrollView>& pagingScrollView() const { return paging_; }
    const std::shared_ptr<Toolbar>& toolbar() const { return toolbar_; }
    // The page showing the photo at index, when it is on screen.
    std::shared_ptr<PhotoPage> pageAt(std::size_t index) const;
    std::size_t spareCount() const { return spare_.size(); }

    // Pages, toolbar and offset for the photos and the present size.
    void reloadData();

    bool controlsHidden() const { return controlsHidden_; }
    // `permanent` keeps them from hiding by themselves.
    void setControlsHidden(bool hidden, bool animated, bool permanent = false);
    void toggleControls();
    void hideControlsAfterDelay();
    void cancelControlHiding();

    // What a memory warning asks: every picture but the current one goes,
    // and so do the spare pages.
    void releaseMemory();

    void layoutSubviews() override;
    void scrollViewDidScroll(ScrollView&) override;
    void scrollViewWillBeginDragging(ScrollView&) override;
    void scrollViewDidEndDecelerating(ScrollView&) override;

private:
    PhotoBrowser(const Rect& frame, double maximumZoom);
    std::shared_ptr<PhotoBrowser> self();
    Rect pagingFrame() const;
    Rect pageFrame(std::size_t index) const;
    void tilePages();
    std::shared_ptr<PhotoPage> dequeuePage();
    void configure(PhotoPage& page, std::size_t index);
    void didStartViewing(std::size_t index);
    void loadAround(std::size_t index);
    void photoLoaded(BrowserPhoto& photo);
    void singleTapped();
    void placeToolbar(bool hidden);

    std::shared_ptr<ScrollView> paging_;
    std::shared_ptr<Toolbar> toolbar_;
    std::vector<BrowserPhotoPtr> photos_;
    std::vector<std::shared_ptr<PhotoPage>> visible_;
    std::vector<std::shared_ptr<PhotoPage>> spare_;
    std::size_t current_ = 0;
    std::size_t previous_ = static_cast<std::size_t>(-1);
    double maximumZoom_;
    bool controlsHidden_ = false;
    bool tiling_ = false;
    Timer hideTimer_;
    TimerId pendingTap_ = 0;
};

}  // namespace kit
