#pragma once
// The certification panel that folds open under a row of the my-cars list
// (W x 260): the photo to upload (a tap chooses one), its check mark and
// hint, an example of a good photo, and the certify button.

#include <memory>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "src/ui/BaseButton.h"
#include "src/ui/BaseImageView.h"

namespace client {

class CarFriendView : public kit::View {
public:
    static constexpr double kHeight = 260;

    static std::shared_ptr<CarFriendView> instanceCarFriendView();
    explicit CarFriendView(const kit::Rect& frame);
    std::string_view className() const override { return "CarFriendView"; }

    std::shared_ptr<kit::ImageView> photoImg;
    std::shared_ptr<BaseButton> certificationButton;
    std::shared_ptr<BaseImageView> checkImg;
    std::shared_ptr<kit::Label> hintLab;
    std::shared_ptr<BaseImageView> exampleImg;

    // The looks of the certification states a row can open with.
    void showWaiting();
    void showNotSubmitted();
    void showRejected();
    // After an accepted upload: as waiting, the hint left-aligned.
    void showUploaded();

private:
    void setButtonEnabled(bool enabled, const kit::Color& background);
    void setHint(const std::string& text, const kit::Color& color, kit::TextAlignment alignment);
};

}  // namespace client
