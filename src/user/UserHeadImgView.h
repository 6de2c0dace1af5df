#pragma once
// The avatar row of the personal data page: the row button ("头像" and the
// arrow) across the whole row, the round avatar picture at its right.

#include <memory>

#include "kit/ui/ImageView.h"
#include "kit/ui/View.h"
#include "src/ui/GestureSetButton.h"

namespace client {

class UserHeadImgView : public kit::View {
public:
    static constexpr double kHeight = 80;

    static std::shared_ptr<UserHeadImgView> instanceUserHeadImgView();
    std::string_view className() const override { return "UserHeadImgView"; }

    std::weak_ptr<kit::ImageView> userHeadImg;
    std::weak_ptr<GestureSetButton> uptateImgBtn;
};

}  // namespace client
