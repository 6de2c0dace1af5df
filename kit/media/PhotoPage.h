#pragma once
// One page of a photo browser: a zooming scroll view holding the photo's
// picture, fitted to the page (or filling it when the shapes nearly match).
// A double tap zooms in and back; a single tap is handed on to the browser.

#include <functional>
#include <memory>

#include "kit/media/BrowserPhoto.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ScrollView.h"

namespace kit {

class PhotoPage : public ScrollView, public ScrollViewDelegate {
public:
    // Picture shown by a page whose photo did not load.
    static constexpr const char* kFailureImage = "photo_browser_failed";
    // How far the picture's shape (width / height) may stray from the page's
    // and still open filling it.
    static constexpr double kFillTolerance = 0.17;

    static std::shared_ptr<PhotoPage> make(double maximumZoom);
    std::string_view className() const override { return "PhotoPage"; }

    std::size_t index = 0;
    const BrowserPhotoPtr& photo() const { return photo_; }
    // A recycled page is given its next photo; nullptr empties it.
    void setPhoto(BrowserPhotoPtr photo);
    // Shows what the photo has now: its picture, the failure picture, or nothing yet.
    void displayImage();
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }
    bool showsFailure() const { return failed_; }

    std::function<void()> onSingleTap;
    std::function<void()> onDoubleTap;
    void handleDoubleTap();

    void setFrame(const Rect& frame) override;
    void layoutSubviews() override;
    std::shared_ptr<View> viewForZooming(ScrollView&) override { return imageView_; }
    void scrollViewDidZoom(ScrollView&) override { setNeedsLayout(); }

private:
    explicit PhotoPage(double maximumZoom);
    void fitToPage();

    BrowserPhotoPtr photo_;
    std::shared_ptr<ImageView> imageView_;
    double maximumZoom_;
    bool failed_ = false;
};

}  // namespace kit
