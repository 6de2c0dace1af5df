/*
 * Loads a picture by its address and scales it to cover the view, with the overhang clipped. The
 * url field ties a load to its request: setUrl writes it, and the result is used only if it still
 * holds the same address. layoutSubviews fits the current picture again whenever the view's size
 * changes.
 */
#include "src/news/NewsImageView.h"

#include "kit/media/ImageLoader.h"

namespace client {

namespace {

constexpr double kPlaceholderWidth = 66;
constexpr double kPlaceholderHeight = 48.5;

}  // namespace

NewsImageView::NewsImageView(const kit::Rect& frame) : kit::View(frame) {
    setClipsToBounds(true);
    defaultImageView = std::make_shared<kit::ImageView>(
        kit::Image::named("co_banner_default", {kPlaceholderWidth, kPlaceholderHeight}));
    addSubview(defaultImageView);
    imageView = std::make_shared<kit::ImageView>(bounds());
    addSubview(imageView);
}

void NewsImageView::layoutSubviews() {
    const kit::Rect b = bounds();
    defaultImageView->setFrame({(b.width - kPlaceholderWidth) / 2, (b.height - kPlaceholderHeight) / 2,
                                kPlaceholderWidth, kPlaceholderHeight});
    // Cells are sized after they are made: the picture follows the view.
    const kit::ImagePtr shown = imageView->image;
    if (shown && shown->size().width > 0 && shown->size().height > 0) {
        setImage(shown);
    } else {
        imageView->setFrame(b);
    }
}

void NewsImageView::setUrl(const std::string& address) {
    url = address;
    defaultImageView->hidden = false;
    imageView->hidden = false;
    // A reused cell would otherwise show its previous picture until the new one arrives.
    imageView->image = nullptr;
    // The view must already be owned by a shared_ptr here, so setUrl cannot be called from a
    // constructor.
    std::weak_ptr<NewsImageView> weak = std::static_pointer_cast<NewsImageView>(shared_from_this());
    kit::ImageLoader::shared().load(address, [weak, address](const kit::ImageLoadResult& result) {
        auto self = weak.lock();
        // If A is asked for and then B, A's late result finds B in url and changes nothing.
        if (!self || self->url != address) return;
        if (result.ok()) {
            self->defaultImageView->hidden = true;
            self->setImage(result.image);
        } else {
            self->imageView->hidden = true;
        }
    });
}

void NewsImageView::setImage(const kit::ImagePtr& picture) {
    imageView->image = picture;
    if (!picture) return;
    const kit::Size s = picture->size();
    if (s.width == 0 || s.height == 0) return;
    const kit::Size fit = imageViewSize(*picture);
    const kit::Rect b = bounds();
    // The offset is negative on the side where the picture is larger than the view, which cuts
    // both edges equally.
    imageView->setFrame({(b.width - fit.width) / 2, (b.height - fit.height) / 2, fit.width, fit.height});
}

kit::Size NewsImageView::imageViewSize(const kit::Image& picture) const {
    const kit::Size p = picture.size();
    const double w = frame().width, h = frame().height;
    // A picture wider in shape than the view takes the view's height: 200 x 100 in a 100 x 100
    // view stays 200 x 100 and sits at x -50. A taller one takes the width: 100 x 200 stays so and
    // sits at y -50.
    if (h > 0 && p.height > 0 && w / h < p.width / p.height) return {h * p.width / p.height, h};
    if (p.width <= 0) return {w, h};
    return {w, w * p.height / p.width};
}

}  // namespace client
