#pragma once
// The picture view of the news cells: the picture fills the view and is cut
// to it, over a small centred placeholder that shows while the picture loads
// or when it fails.

#include <memory>
#include <string>

#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/View.h"

namespace client {

class NewsImageView : public kit::View {
public:
    explicit NewsImageView(const kit::Rect& frame = {});
    std::string_view className() const override { return "NewsImageView"; }

    std::shared_ptr<kit::ImageView> imageView;
    std::shared_ptr<kit::ImageView> defaultImageView;
    // The address last given to setUrl.
    std::string url;

    // Loads the address; a picture that arrives after another address was
    // given is dropped.
    void setUrl(const std::string& address);
    void setImage(const kit::ImagePtr& picture);
    // The size the picture takes in the view (it fills the view, keeping its shape).
    kit::Size imageViewSize(const kit::Image& picture) const;

    void layoutSubviews() override;
};

}  // namespace client
