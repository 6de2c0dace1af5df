#pragma once
// The one-time card that introduces the advanced edit mode: the post can be
// written in the web editor on a computer, at the address it shows.
// Confirming tells the delegate to open the scanner; a tap outside the card
// closes it and tells the delegate it was dismissed.

#include <memory>

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "src/ui/AchieveNoticeViewDelegate.h"

namespace client {

class QRFirstInNoticeView : public kit::View {
public:
    static std::shared_ptr<QRFirstInNoticeView> make(const kit::Rect& frame);
    std::string_view className() const override { return "QRFirstInNoticeView"; }

    void showinView(const std::shared_ptr<kit::View>& host);
    void show();
    void certainAction();
    void dismiss();
    void dismissWithRecall(bool recall);
    void tapMain() {}

    std::shared_ptr<kit::View> backView;
    std::shared_ptr<kit::View> mainView;
    std::shared_ptr<kit::Button> certainBtn;
    std::shared_ptr<kit::ImageView> awardImage;
    std::shared_ptr<kit::Label> titleLabel;
    std::shared_ptr<kit::Label> introLabel;
    std::shared_ptr<AchieveNoticeViewDelegate> delegate;

private:
    explicit QRFirstInNoticeView(const kit::Rect& frame) : kit::View(frame) {}
    void mainLayout();
    bool dismissing_ = false;
};

}  // namespace client
