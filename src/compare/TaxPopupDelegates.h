#pragma once
// How the tax and fee cards and the inquiry's result view report their
// buttons to the screen that shows them.

namespace client {

class CarTaxDelegate {
public:
    virtual ~CarTaxDelegate() = default;
    virtual void carTaxViewDismiss() = 0;
};

class CarTaxInfoDelegate {
public:
    virtual ~CarTaxInfoDelegate() = default;
    virtual void carTaxInfoViewDismiss() = 0;
};

class AskBtnClickedDelegate {
public:
    virtual ~AskBtnClickedDelegate() = default;
    virtual void askBtnClicked() = 0;
};

}  // namespace client
