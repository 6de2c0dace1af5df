#pragma once
// The small modal panel a screen opens to share a screenshot or a link to
// WeChat: a white card with the buttons "微信好友" (a chat) and "朋友圈" (the
// moments) over the window, dimmed.  A screen makes a new panel for every
// share; the window holds it while it shows.

#include <memory>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace client {

class ShareView : public kit::View {
public:
    // The panel over the key window's bounds, hidden until shown.
    ShareView();
    std::string_view className() const override { return "ShareView"; }

    void showShareImage(const kit::ImagePtr& image);
    void showShareUrl(const std::string& url, const std::string& title, const std::string& description,
                      const kit::ImagePtr& thumImage);
    // Hands the stored content to WeChat for the button's scene, then closes.
    void share(const kit::Button& sender);
    // Fades out and leaves the window.
    void dismiss();

    kit::ImagePtr shareImage;
    std::string shareUrl;
    std::string shareTitle;
    std::string shareDescription;
    kit::ImagePtr thumImage;

private:
    void setHeading(const std::string& text, std::size_t redFrom, std::size_t redLength);
    void show();
    void addShareButton(double x, int tag, const std::string& image, const std::string& caption);

    std::shared_ptr<kit::View> card_;
    std::shared_ptr<kit::Label> titleLabel_;
};

}  // namespace client
