/*
 * Declares the screen that shows the landed cost of one car model as five editable amounts with a
 * total, above a form for a dealer inquiry. The opener fills the input values first. The
 * controller is its own delegate for the text fields, the number keyboards and the two tax panels,
 * so typing, keyboard keys and panel dismissals all come back to this one object. The amounts sit
 * in separate members, and sheetFields() gives them a fixed row order.
 */
#pragma once
// The landed-cost sheet of one car model with the dealer price-inquiry form
// below it.

#include <array>
#include <memory>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"
#include "src/compare/NumberKeyboard.h"
#include "src/compare/TaxPopupDelegates.h"
#include "src/ui/BaseViewController.h"

namespace client {

// Forward declarations are enough here because the class only holds shared_ptrs to these types.
// Code that creates one or calls into it needs the full header.
class CarTaxView;
class FinishAskPriceView;
class PopupController;
class PurchaseTaxView;

class AskPriceViewController : public BaseViewController,
                               public kit::TextFieldDelegate,
                               public NumberKeyboardDelegate,
                               public CarTaxDelegate,
                               public CarTaxInfoDelegate,
                               public AskBtnClickedDelegate {
public:
    std::string_view className() const override { return "AskPriceViewController"; }

    // Inputs, set before the screen is shown.
    kit::Value carDic;
    // The two amounts below start at 0, so an opener that leaves them out gives the sheet zeros
    // and not garbage.
    std::string cardisplacement;
    double carTotalPrice = 0;
    double min_priceStr = 0;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void keyboardHide(kit::GestureRecognizer& tap) override;

    // Sheet fields, rows 0 to 4.
    std::array<std::shared_ptr<kit::TextField>, 5> sheetFields() const {
        // The position in this array is the row number: 0 is concessions_price and 4 is
        // licence_price. The array is built on each call from the current members, so entries are
        // null until the fields exist. total_price is a label and has no row.
        return {concessions_price, min_price, purchase_tax_price, car_tax_price, licence_price};
    }
    std::shared_ptr<NumberKeyboard> keyboardOf(const kit::TextField& field) const;

    std::shared_ptr<kit::ScrollView> scrollerView;
    std::shared_ptr<kit::Label> hintLab;
    std::shared_ptr<kit::View> rootView;
    std::shared_ptr<kit::Label> nameLab;
    std::shared_ptr<kit::Label> priceLab;
    std::shared_ptr<kit::TextField> concessions_price;
    std::shared_ptr<kit::TextField> min_price;
    std::shared_ptr<kit::TextField> purchase_tax_price;
    std::shared_ptr<kit::TextField> car_tax_price;
    std::shared_ptr<kit::TextField> licence_price;
    std::shared_ptr<kit::Label> total_price;
    std::shared_ptr<PurchaseTaxView> carTaxView;
    std::shared_ptr<CarTaxView> carTaxInfoView;
    std::shared_ptr<PopupController> alertView;

    std::shared_ptr<kit::Label> hint1Lab;
    std::shared_ptr<kit::View> bottomView;
    std::shared_ptr<kit::TextField> name_textField;
    std::shared_ptr<kit::TextField> phone_textField;
    std::shared_ptr<FinishAskPriceView> finishAskView;

    void ask_priceClicked();
    void askBtnClicked() override;
    void showPriceExplainInfo(int captionTag);
    void showPurchaseView();
    void showCarTaxView();
    void showLicenceView();
    void carTaxViewDismiss() override;
    void carTaxInfoViewDismiss() override;

    // TextFieldDelegate
    bool textFieldShouldBeginEditing(kit::TextField& field) override;
    bool shouldChangeCharactersInRange(kit::TextField& field, kit::TextRange range,
                                       const std::string& replacement) override;
    bool textFieldShouldReturn(kit::TextField& field) override;
    // NumberKeyboardDelegate
    bool numberKeyboardShouldInsert(NumberKeyboard& keyboard, const std::string& text) override;
    bool numberKeyboardShouldReturn(NumberKeyboard& keyboard) override;

private:
    void initView();
    void buildSheet(double rw);
    void buildForm(double width);
    void fillSheet();
    void restoreForm();
    bool recompute(kit::TextField& field);
    void textFieldDidChange(kit::TextField& field);
    void showResult();
    void presentCard(std::shared_ptr<kit::View> card);
    std::string modelIdText() const;
    static bool isLargeScreen();
    std::shared_ptr<AskPriceViewController> self();

    // Has as many slots as sheetFields() has rows; a sixth row would need both sizes changed.
    std::array<std::shared_ptr<NumberKeyboard>, 5> keyboards_;
};

}  // namespace client
