#pragma once
// The full-screen image viewer's host, placed over the application's window.
// It opens one page from where the small picture is shown on the calling
// screen and removes itself once the page has flown the picture back.  The
// several-page variant pages through pictures itself.  Callers keep no
// reference: the window owns the host while it is shown.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Image.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"
#include "src/ui/DXSingleLoadingDelegate.h"

namespace client {

class DisplayImageView : public kit::View, public kit::ScrollViewDelegate, public DXSingleLoadingDelegate {
public:
    // One picture: the small image, its rectangle in window coordinates and
    // the full picture's address.  Nullptr when there is no window to show in.
    static std::shared_ptr<DisplayImageView> initWithImage(kit::ImagePtr image, const kit::Rect& originRect,
                                                           const std::string& imageUrl);
    // Several pictures, starting at initIndex: the small pictures' addresses
    // (one page each), their rectangles and the full pictures' addresses.  A
    // picture without a rectangle (or with an empty one) opens where it rests,
    // without flying in; one without a full address keeps its small picture.
    // Nullptr, and nothing shown, when there is no picture or no window.
    static std::shared_ptr<DisplayImageView> initWithImages(const std::vector<std::string>& images,
                                                            const std::vector<kit::Rect>& originRects,
                                                            const std::vector<std::string>& imageUrls,
                                                            int initIndex);
    explicit DisplayImageView(const kit::Rect& frame);
    std::string_view className() const override { return "DisplayImageView"; }

    // Told the page shown when the viewer begins to close.
    std::function<void(int page)> onHide;

    // Only in the several-page variant.
    std::shared_ptr<kit::ScrollView> scroll;
    int imagePage = 0;
    int pageCount = 0;
    int startPage = 0;

    void dismissView(DXSingleLoadingImage& page, const kit::Rect& rect) override;

    void scrollViewDidScroll(kit::ScrollView& s) override;
    void scrollViewWillBeginDragging(kit::ScrollView& s) override;
    void scrollViewWillBeginDecelerating(kit::ScrollView& s) override;
    void scrollViewDidEndDragging(kit::ScrollView& s, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(kit::ScrollView& s) override;

private:
    bool closing_ = false;
};

}  // namespace client
