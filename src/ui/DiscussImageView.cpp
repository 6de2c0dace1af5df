/*
 * Shows a thumbnail scaled to cover its box and opens the viewer on a tap. setUrl() starts the
 * load, and a successful result goes through setImage(), which sizes the picture with
 * imageViewSize() and centres it. tapImage() passes the three lists on as they are, so the owner
 * fills them before a tap can open anything.
 */
#include "src/ui/DiscussImageView.h"

#include <algorithm>

#include "kit/media/ImageLoader.h"
#include "src/ui/DisplayImageView.h"

namespace client {

std::shared_ptr<DiscussImageView> DiscussImageView::initWithFrame(const kit::Rect& frame, bool zoom) {
    auto view = std::make_shared<DiscussImageView>(frame);
    if (zoom) {
        auto tap = std::make_shared<kit::TapGestureRecognizer>();
        tap->addTarget(view, [raw = view.get()](kit::GestureRecognizer&) { raw->tapImage(); });
        view->addGestureRecognizer(tap);
    }
    return view;
}

DiscussImageView::DiscussImageView(const kit::Rect& frame) : kit::View(frame) {
    // A covering picture is usually larger than the box on one axis; clipping hides the part that
    // sticks out.
    setClipsToBounds(true);
    imageView = std::make_shared<kit::ImageView>(bounds());
    imageView->image = kit::Image::named("co_pic_default");
    addSubview(imageView);
}

void DiscussImageView::setUrl(const std::string& address) {
    url = address;
    std::weak_ptr<DiscussImageView> weak = std::static_pointer_cast<DiscussImageView>(shared_from_this());
    kit::ImageLoader::shared().setImage(imageView, address, kit::Image::named("co_pic_default"),
                                        [weak](const kit::ImageLoadResult& r) {
                                            auto self = weak.lock();
                                            // A failed load does not reach setImage(), so the
                                            // picture and its frame are not changed here.
                                            if (self && r.ok()) self->setImage(r.image);
                                        });
}

void DiscussImageView::setImage(const kit::ImagePtr& image) {
    // Sizes of zero stop here because imageViewSize() divides by the picture's height and by its
    // proportions.
    if (!image || image->size().width <= 0 || image->size().height <= 0) return;
    imageView->image = image;
    const kit::Size size = imageViewSize(*image);
    imageView->setFrame({0, 0, size.width, size.height});
    imageView->setCenter({bounds().width / 2, bounds().height / 2});
}

kit::Size DiscussImageView::imageViewSize(const kit::Image& image) const {
    const kit::Rect f = frame();
    const double r = image.size().width / image.size().height;
    // In a box of 100x100, a 200x100 picture keeps its size and loses 50 on each side, while a
    // 100x200 one takes the last line and loses 50 at top and bottom. The height test comes first
    // to avoid dividing by a flat box.
    if (f.height <= 0 || f.width / f.height < r) return {f.height * r, f.height};
    return {f.width, f.width / r};
}

void DiscussImageView::tapImage() {
    if (urls.empty()) return;
    // A picture missing from the list opens the first one.
    const auto found = std::find(urls.begin(), urls.end(), url);
    const int at = found == urls.end() ? 0 : int(found - urls.begin());
    DisplayImageView::initWithImages(urls, visibleRects, originUrls, at);
}

}  // namespace client
