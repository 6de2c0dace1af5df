#pragma once
// A card with a title and one explanatory text (purchase tax, licence fee).

#include <memory>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "src/compare/TaxPopupDelegates.h"

namespace client {

class PurchaseTaxView : public kit::View {
public:
    // Type 1 narrows the hint by 20 points on each side.
    PurchaseTaxView(const kit::Rect& frame, unsigned type);
    std::string_view className() const override { return "PurchaseTaxView"; }

    void setTitleLab(const std::string& title, const std::string& hint);
    void closeClicked();

    std::shared_ptr<kit::Label> titleLab;
    std::shared_ptr<kit::Label> hintLab;
    std::shared_ptr<kit::Button> closeBtn;
    std::weak_ptr<CarTaxDelegate> delegate;

private:
    void initView();
    void updateLayout();
};

}  // namespace client
