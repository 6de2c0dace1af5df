#pragma once
// One zoomable page of the full-screen image viewer: the small picture
// stands in at its place on the calling screen while the full one loads,
// then the full picture is fitted to the screen and flown in.  A double tap
// zooms in and out (1 to 2); a single tap, once the double tap has failed,
// asks the host to fly the picture back.

#include <memory>
#include <string>

#include "kit/ui/ImageView.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"
#include "src/ui/DXSingleLoadingDelegate.h"

namespace client {

class DXSingleLoadingImage : public kit::View, public kit::ScrollViewDelegate {
public:
    // A page as large as the screen.
    static std::shared_ptr<DXSingleLoadingImage> initWithImage(kit::ImagePtr image, const kit::Rect& originRect,
                                                               const std::string& imageUrl);
    // Builds the page and starts loading.
    static std::shared_ptr<DXSingleLoadingImage> initWithFrame(const kit::Rect& frame, kit::ImagePtr image,
                                                               const kit::Rect& originRect,
                                                               const std::string& imageUrl);
    explicit DXSingleLoadingImage(const kit::Rect& frame);
    std::string_view className() const override { return "DXSingleLoadingImage"; }

    // Where the picture came from and returns to (window coordinates).  A
    // picture given no rectangle comes from and returns to where it rests.
    kit::Rect currentRect;
    kit::ImagePtr originImage;
    std::string originUrl;
    // Whether the last double tap zoomed in.
    bool isTapToZoom = false;
    std::shared_ptr<kit::ScrollView> scroll;
    std::weak_ptr<DXSingleLoadingDelegate> delegate;
    // The picture shown.
    std::shared_ptr<kit::ImageView> imageView;

    // Flies the shown picture to the rectangle in 0.3 s (and drops the spinner).
    void zoomImage(const kit::Rect& rect);
    void tapToZoom();
    // Asks the delegate to close, toward the origin moved by the scroll offset.
    void dismiss();
    // The picture's size fitted into maxWidth x maxHeight; smaller ones keep theirs.
    static kit::Size scaleImageWidth(double width, double height, double maxWidth, double maxHeight);

    // The small picture fitted to the screen, in its middle.
    static kit::Rect restingRect(const kit::ImagePtr& image);

    // Puts a view, zoomed or not, where it is seen to cover the rectangle
    // (a zoomed view keeps its scale; its bounds shrink by it).
    static void setShownFrame(kit::View& view, const kit::Rect& rect);

    // How long after loading the fitted picture flies in.
    double zoomDelay() const { return zoomDelay_; }
    // The hidden view the full picture loads into.
    const std::shared_ptr<kit::ImageView>& loaderView() const { return loader_; }

    std::shared_ptr<kit::View> viewForZooming(kit::ScrollView&) override { return imageView; }
    void scrollViewDidZoom(kit::ScrollView& scrollView) override;

private:
    void build(kit::ImagePtr image, const kit::Rect& originRect, const std::string& imageUrl);
    void startLoading();
    void loaded(const kit::ImagePtr& image);

    std::shared_ptr<kit::ImageView> loader_;
    double zoomDelay_ = 0;
};

}  // namespace client
