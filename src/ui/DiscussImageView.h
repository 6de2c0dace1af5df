#pragma once
// One picture of a post: a thumbnail filling its box (the overflow cut) and,
// made with zoom, a tap that opens the image viewer on all the post's
// pictures at this one.

#include <memory>
#include <string>
#include <vector>

#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/View.h"

namespace client {

class DiscussImageView : public kit::View {
public:
    static std::shared_ptr<DiscussImageView> initWithFrame(const kit::Rect& frame, bool zoom = false);
    explicit DiscussImageView(const kit::Rect& frame);
    std::string_view className() const override { return "DiscussImageView"; }

    int index = 0;
    std::shared_ptr<kit::ImageView> imageView;
    std::string url;
    std::string originUrl;
    std::vector<std::string> urls;
    std::vector<std::string> originUrls;
    std::vector<kit::Rect> visibleRects;
    kit::Rect visibleRect;

    // Loads the thumbnail (placeholder "co_pic_default") and fills the box with it.
    void setUrl(const std::string& address);
    // Fills the box, centred; an empty picture changes nothing.
    void setImage(const kit::ImagePtr& image);
    kit::Size imageViewSize(const kit::Image& image) const;
    // The viewer over every picture of the post, at this one.
    void tapImage();
};

}  // namespace client
