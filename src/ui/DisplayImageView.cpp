/*
 * Places the viewer over the key window, pages between pictures and closes with an animation. A
 * single picture's page sits directly on the host; several lie side by side in a scroll view, one
 * screen width apart, each added when its small picture's load reports back. The scroll callbacks
 * share imagePage, the current page, and startPage, the page a drag began on, and settle the
 * offset on a whole page. Both variants close through dismissView(), which the pages call as their
 * delegate.
 */
#include "src/ui/DisplayImageView.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/Window.h"
#include "src/ui/DXSingleLoadingImage.h"

namespace client {

namespace {

constexpr double kFlyBack = 0.3;
constexpr double kFade = 0.2;
// A drag this far past the page it began on turns the page.
constexpr float kPageTurn = 30;

kit::Rect screenRect() {
    const auto& screen = kit::Screen::main();
    return {0, 0, screen.width, screen.height};
}

}  // namespace

DisplayImageView::DisplayImageView(const kit::Rect& frame) : kit::View(frame) {}

std::shared_ptr<DisplayImageView> DisplayImageView::initWithImage(kit::ImagePtr image, const kit::Rect& originRect,
                                                                  const std::string& imageUrl) {
    auto window = kit::Window::keyWindow();
    if (!window) return nullptr;
    auto host = std::make_shared<DisplayImageView>(screenRect());
    auto page = DXSingleLoadingImage::initWithImage(std::move(image), originRect, imageUrl);
    // The host holds the page as a subview, so the page refers back weakly to avoid a cycle.
    page->delegate = std::weak_ptr<DXSingleLoadingDelegate>(host);
    host->addSubview(page);
    window->addSubview(host);
    return host;
}

std::shared_ptr<DisplayImageView> DisplayImageView::initWithImages(const std::vector<std::string>& images,
                                                                   const std::vector<kit::Rect>& originRects,
                                                                   const std::vector<std::string>& imageUrls,
                                                                   int initIndex) {
    auto window = kit::Window::keyWindow();
    // A black screen with no page on it would take every tap and close on none.
    if (!window || images.empty()) return nullptr;
    const kit::Rect r = screenRect();
    auto host = std::make_shared<DisplayImageView>(r);
    host->backgroundColor = kit::Color::black();
    const int count = int(images.size());
    host->scroll = std::make_shared<kit::ScrollView>(r);
    host->scroll->setDelegate(std::weak_ptr<kit::ScrollViewDelegate>(host));
    host->scroll->setContentSize({r.width * count, r.height});
    // An index out of range opens the nearest page: with three pictures, 7 opens page 2 and -1
    // opens page 0.
    host->imagePage = std::clamp(initIndex, 0, std::max(0, count - 1));
    host->scroll->setContentOffset({r.width * host->imagePage, 0}, false);
    host->pageCount = count;
    host->addSubview(host->scroll);

    std::weak_ptr<DisplayImageView> weak = host;
    for (int i = 0; i < count; ++i) {
        auto loader = std::make_shared<kit::ImageView>(r);
        loader->hidden = true;
        host->scroll->addSubview(loader);
        const auto index = std::size_t(i);
        // The lists may be shorter than images; a missing entry becomes an empty rectangle or
        // address, which the page accepts.
        const kit::Rect origin = index < originRects.size() ? originRects[index] : kit::Rect{};
        const std::string full = index < imageUrls.size() ? imageUrls[index] : std::string();
        std::weak_ptr<kit::ImageView> weakLoader = loader;
        kit::ImageLoader::shared().setImage(
            loader, images[index], nullptr, [weak, weakLoader, i, origin, full](const kit::ImageLoadResult& result) {
                auto h = weak.lock();
                if (!h || !h->scroll) return;
                const kit::Rect s = screenRect();
                // The result is not tested for success, so a page is created after a failed load
                // too and can still be tapped to close. On a 400-wide screen page 2 starts at x
                // 800.
                auto page = DXSingleLoadingImage::initWithFrame({s.width * i, 0, s.width, s.height}, result.image,
                                                                origin, full);
                page->delegate = std::weak_ptr<DXSingleLoadingDelegate>(h);
                h->scroll->addSubview(page);
                if (auto l = weakLoader.lock()) l->removeFromSuperview();
            });
    }
    window->addSubview(host);
    return host;
}

void DisplayImageView::dismissView(DXSingleLoadingImage& page, const kit::Rect& rect) {
    const double offsetX = scroll ? scroll->contentOffset().x : 0;
    // On a 400-wide screen an offset of 800 is at rest, while 850 leaves 50 and the request is
    // ignored. A single page has no scroll view and counts as offset 0.
    const long width = long(kit::Screen::main().width);
    // Only while the pages are at rest.
    if (width > 0 && long(offsetX) % width != 0) return;
    if (closing_) return;
    // Set after the test for rest, so a request refused in mid-scroll does not block the next one.
    closing_ = true;
    if (onHide) onHide(imagePage);
    // The host's own black goes at once; the page's black fades during the flight and uncovers the
    // calling screen.
    backgroundColor = kit::Color::clear();
    auto self = std::static_pointer_cast<DisplayImageView>(shared_from_this());
    // The animations run after this call returns, so they hold both the page and the host until
    // the host is removed.
    auto pagePtr = std::static_pointer_cast<DXSingleLoadingImage>(page.shared_from_this());
    kit::View::animate(
        kFlyBack,
        [pagePtr, rect] {
            DXSingleLoadingImage::setShownFrame(*pagePtr->imageView, rect);
            pagePtr->backgroundColor = kit::Color::black().withAlpha(0);
        },
        [self, pagePtr](bool) {
            // The fade starts when the flight has ended, so the picture is seen landing before it
            // disappears.
            kit::View::animate(
                kFade, [pagePtr] { pagePtr->alpha = 0; }, [self](bool) { self->removeFromSuperview(); });
        });
}

// ---- Paging of the several-page variant ----

void DisplayImageView::scrollViewDidScroll(kit::ScrollView& s) {
    const double w = kit::Screen::main().width;
    // The page changes at the half-way mark: with a width of 400, offset 150 gives page 0 and
    // offset 250 gives page 1.
    if (w > 0) imagePage = int(std::floor((s.contentOffset().x - w / 2) / w)) + 1;
}

void DisplayImageView::scrollViewWillBeginDragging(kit::ScrollView&) { startPage = imagePage; }

// Turns at most one page from where the drag began. From page 1 at width 400, releasing at offset
// 440 is 40 past the start and goes to page 2, although the half-way rule still says 1. Within 30
// either way imagePage stands.
void DisplayImageView::scrollViewWillBeginDecelerating(kit::ScrollView& s) {
    const double w = kit::Screen::main().width;
    const float d = float(s.contentOffset().x - startPage * w);
    int page = imagePage;
    if (d < -kPageTurn) {
        page = startPage - 1;
    } else if (d > kPageTurn) {
        page = startPage + 1;
    }
    // Pulling back from the first page gives -1, which the clamp returns to 0; the last page is
    // held the same way.
    imagePage = std::clamp(page, 0, std::max(0, pageCount - 1));
    s.setContentOffset({imagePage * w, 0}, true);
}

void DisplayImageView::scrollViewDidEndDragging(kit::ScrollView& s, bool) {
    // Uses the page from the half-way rule, so a drag of 40 points released without deceleration
    // slides back.
    s.setContentOffset({imagePage * kit::Screen::main().width, 0}, true);
}

void DisplayImageView::scrollViewDidEndDecelerating(kit::ScrollView& s) {
    // Ends on an exact multiple of the width, which dismissView() requires before it closes.
    s.setContentOffset({imagePage * kit::Screen::main().width, 0}, true);
}

}  // namespace client
