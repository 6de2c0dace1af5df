#pragma once
// The horizontally paging banner: full-width pictures that advance by
// themselves every few seconds and loop without end, with a page indicator,
// a title bar under each picture and a live badge on live-room banners.
// Pictures given as addresses come through the image loader; a failed
// download is tried again 2 seconds later, at most 31 times for one list of
// addresses (a new list starts the count again).

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Timer.h"
#include "kit/foundation/Value.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/CollectionViewFlowLayout.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/View.h"
#include "src/ui/BannerloopDelegate.h"

namespace client {

class Bannerloop : public kit::View {
public:
    static constexpr int kLoopCopies = 100;
    static constexpr int kMaxRetries = 30;  // retried while the count is at most this
    static constexpr double kRetryDelay = 2;

    explicit Bannerloop(const kit::Rect& frame = {});
    ~Bannerloop() override;
    std::string_view className() const override { return "Bannerloop"; }

    static std::shared_ptr<Bannerloop> cycleScrollViewWithFrame(const kit::Rect& frame,
                                                                const std::vector<std::string>& imageURLStringsGroup);
    static std::shared_ptr<Bannerloop> cycleScrollViewWithFrame(const kit::Rect& frame,
                                                                const std::vector<kit::ImagePtr>& imagesGroup);

    // ---- pictures and what goes with them ----
    const std::vector<std::string>& imageURLStringsGroup() const { return imageURLStringsGroup_; }
    void setImageURLStringsGroup(std::vector<std::string> addresses);
    const std::vector<kit::ImagePtr>& imagesGroup() const { return imagesGroup_; }
    void setImagesGroup(std::vector<kit::ImagePtr> images);
    void setLocalizationImagesGroup(std::vector<kit::ImagePtr> images);
    std::vector<std::string> titlesGroup;
    std::vector<kit::Value> liveGroup;  // live-room records, one per picture
    const kit::ImagePtr& placeholderImage() const { return placeholderImage_; }
    void setPlaceholderImage(kit::ImagePtr image);

    // ---- scrolling ----
    double autoScrollTimeInterval() const { return autoScrollTimeInterval_; }
    void setAutoScrollTimeInterval(double seconds);
    bool autoScroll() const { return autoScroll_; }
    void setAutoScroll(bool on);
    bool infiniteLoop = true;  // takes effect at the next list of pictures

    // ---- page indicator ----
    enum PageControlStyle { ClassicPageControl = 0, DotPageControlStyle = 1 };
    bool showPageControl() const { return showPageControl_; }
    void setShowPageControl(bool show);
    bool hidesForSinglePage = true;
    int pageControlStyle() const { return pageControlStyle_; }
    void setPageControlStyle(int style);
    int pageControlAliment = 1;  // non-zero centred, 0 right-aligned
    kit::Size pageControlDotSize() const { return pageControlDotSize_; }
    void setPageControlDotSize(kit::Size size);
    const kit::Color& dotColor() const { return dotColor_; }
    void setDotColor(kit::Color color);

    // ---- cells ----
    kit::Color titleLabelTextColor = kit::Color::white();
    kit::Font titleLabelTextFont = kit::Font::system(14);
    kit::Color titleLabelBackgroundColor = kit::Color::gray(0, 0.5);
    double titleLabelHeight = 30;
    int presentType = 0;  // 0 fills the cell, 1 keeps the aspect ratio at the cell's width

    std::weak_ptr<BannerloopDelegate> delegate;

    // ---- state ----
    int networkFailedRetryCount() const { return networkFailedRetryCount_; }
    int totalItemsCount() const { return totalItemsCount_; }
    const std::shared_ptr<kit::CollectionView>& mainView() const { return mainView_; }
    const std::shared_ptr<kit::CollectionViewFlowLayout>& flowLayout() const { return flowLayout_; }
    // The page indicator (a DotPageControl for style 1), or nullptr.
    const std::shared_ptr<kit::PageControl>& pageControl() const { return pageControl_; }
    const std::shared_ptr<kit::ImageView>& backgroundImageView() const { return backgroundImageView_; }
    bool timerRunning() const { return timer_.isValid(); }
    // The picture shown now, by its index in the caller's list.
    int currentIndex() const;

    void setFrame(const kit::Rect& frame) override;
    void layoutSubviews() override;
    void didMoveToSuperview() override;

    // Runs on the timer: the next page.
    void automaticScroll();

private:
    class Bridge;
    friend class Bridge;
    void setupMainView();
    void setupPageControl();
    void setupTimer();
    void invalidateTimer();
    void loadImageAtIndex(int index);
    int pictureCount() const { return int(imagesGroup_.size()); }
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView& view, const kit::IndexPath& ip);
    void didScroll();

    std::vector<std::string> imageURLStringsGroup_;
    std::vector<kit::ImagePtr> imagesGroup_;
    kit::ImagePtr placeholderImage_;
    double autoScrollTimeInterval_ = 2;
    bool autoScroll_ = true;
    bool showPageControl_ = true;
    int pageControlStyle_ = DotPageControlStyle;
    kit::Size pageControlDotSize_{10, 10};
    kit::Color dotColor_ = kit::Color::white();
    int networkFailedRetryCount_ = 0;
    int totalItemsCount_ = 0;
    // Raised by every new list of addresses: loads of an older list are dropped.
    std::uint64_t listGeneration_ = 0;

    std::shared_ptr<Bridge> bridge_;
    std::shared_ptr<kit::CollectionView> mainView_;
    std::shared_ptr<kit::CollectionViewFlowLayout> flowLayout_;
    std::shared_ptr<kit::PageControl> pageControl_;
    std::shared_ptr<kit::ImageView> backgroundImageView_;
    kit::Timer timer_;
};

}  // namespace client
