#pragma once
// The vessel-tax card: a fixed table of the tax by displacement band.

#include <memory>

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "src/compare/TaxPopupDelegates.h"

namespace client {

class CarTaxView : public kit::View {
public:
    explicit CarTaxView(const kit::Rect& frame);
    std::string_view className() const override { return "CarTaxView"; }

    void closeClicked();

    std::shared_ptr<kit::Label> titleLab;
    // The last label of each column.
    std::shared_ptr<kit::Label> hintLab;
    std::shared_ptr<kit::Label> hintTextLab;
    std::shared_ptr<kit::Button> closeBtn;
    std::weak_ptr<CarTaxInfoDelegate> delegate;

private:
    void initView();
};

}  // namespace client
