/*
 * The view builds its parts in the constructor and reports the button tap through a delegate of
 * its own, leaving what happens next to that delegate.
 */
#pragma once
// The confirmation that covers the inquiry form after a price was asked.

#include <memory>

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "src/compare/TaxPopupDelegates.h"

namespace client {

class FinishAskPriceView : public kit::View {
public:
    explicit FinishAskPriceView(const kit::Rect& frame);
    std::string_view className() const override { return "FinishAskPriceView"; }

    void askBtnClicked();

    std::shared_ptr<kit::ImageView> imgView;
    std::shared_ptr<kit::Label> hintLab;
    std::shared_ptr<kit::Label> resultLab;
    std::shared_ptr<kit::Label> resultLab2;
    std::shared_ptr<kit::Button> askBtn;
    // Held weakly, so the view does not keep its delegate alive; once that is gone, a tap does
    // nothing.
    std::weak_ptr<AskBtnClickedDelegate> delegate;

private:
    void initView();
};

}  // namespace client
