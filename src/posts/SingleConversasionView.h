#pragma once
// One turn of a featured question's conversation: avatar, nickname and a
// speech bubble holding a text or a picture.  The asker's turns sit on the
// right in light-blue bubbles, the answerer's on the left in white ones.
// The bubble is drawn into the view's layer whenever the content changes.

#include <memory>
#include <string>

#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace client {

class SingleConversasionView : public kit::View {
public:
    static constexpr double kMaxPicture = 150;

    // type: non-zero for the asker's turn.
    SingleConversasionView(const kit::Rect& frame, unsigned type);
    std::string_view className() const override { return "SingleConversasionView"; }

    unsigned conversationType = 0;
    std::shared_ptr<kit::ImageView> head;
    std::shared_ptr<kit::Label> contentLabel;
    std::shared_ptr<kit::Label> nicknameLabel;
    // Only for a picture turn.
    std::shared_ptr<kit::ImageView> contentImage;
    bool contentType = false;

    const std::string& content() const { return content_; }
    void setContent(const std::string& content);

    // The stored picture's size from the text after "imgsize" ("640x480"):
    // what is not a number (or not there) counts as 0.
    static kit::Size pictureSize(const std::string& content);
    static bool isPicture(const std::string& content);
    static kit::Size scaleImageWidth(double width, double height, double maxWidth, double maxHeight);
    double maxcontentLabelWidht() const;
    static double getStringHeight(const kit::Label& label);
    void overallFrame(double width, double height);

    // The bubble as the layer shows it; also run when the picture arrives.
    void drawBubble();
    const kit::ImagePtr& currentImage() const { return currentImage_; }
    // The picture's address with the thumbnail query.
    std::string thumbnailUrl() const;

private:
    // The bubble surrounds this frame.
    kit::Rect bubbleFrame() const;
    double q_radius = 10;
    std::string content_;
    kit::ImagePtr currentImage_;
    bool pictureMoved_ = false;
};

}  // namespace client
