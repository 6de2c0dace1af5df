#pragma once
// The signature row of the personal data page: the row button ("个性签名")
// and the signature beside it, wrapped at the screen width less 130.  A tap
// sends the signal "signatureClicked" to the screen.

#include <memory>

#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "src/user/SignatureButton.h"

namespace client {

class SignatureView : public kit::View {
public:
    static constexpr double kMinimumHeight = 50;
    static constexpr double kTextLeft = 100;
    static constexpr double kFontSize = 14;

    static std::shared_ptr<SignatureView> instanceSignatureCustomView();
    std::string_view className() const override { return "SignatureView"; }
    void layoutSubviews() override;

    void signatureClicked();

    std::weak_ptr<kit::Label> sigLabel;
    std::weak_ptr<SignatureButton> sigBtn;
};

}  // namespace client
