#pragma once
// The data rows of the personal data page: nickname (tag 1), age (tag 2),
// phone (tag 3) and, in a view of its own, the password row (tag 4).  Every
// row button sends the signal "OtherViewClickedEvent" with itself as the
// signal's userInfo.

#include <memory>

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace client {

class OtherView : public kit::View {
public:
    static constexpr double kHeight = 215;
    enum Row { Nickname = 1, Age = 2, Phone = 3, Password = 4 };

    static std::shared_ptr<OtherView> instanceOtherViewCustomView();
    std::string_view className() const override { return "OtherView"; }

    void allButtonClicked(kit::Button& sender);

    std::weak_ptr<kit::Label> nameLab;
    std::weak_ptr<kit::Label> ageLab;
    std::weak_ptr<kit::Label> phoneLab;
    std::weak_ptr<kit::View> passwordView;
};

}  // namespace client
