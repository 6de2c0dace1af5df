#pragma once
// "商品详情": one goods of the mall (pictures, name, places left, list price
// and price in coins), a quantity from 1 to 99, the shipping address (the
// last one saved on the server, or one entered in the form) and the
// exchange itself, after the login gate and a confirmation.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Stepper.h"
#include "src/credits/TopLabel.h"
#include "src/ui/BannerloopDelegate.h"
#include "src/ui/BaseButton.h"
#include "src/ui/BaseScrollView.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/Bannerloop.h"
#include "src/ui/GestureSetButton.h"

namespace client {

class GoodsViewController : public BaseViewController, public BannerloopDelegate, public kit::AlertViewDelegate {
public:
    static constexpr double kAddressTop = 373;
    static constexpr double kAddressHeight = 82;
    static constexpr double kContentHeight = 455;

    std::string_view className() const override { return "GoodsViewController"; }

    // Set before the view loads.
    std::string goods_id;

    std::shared_ptr<BaseScrollView> rootScrollerView;
    std::shared_ptr<Bannerloop> goodsScrollView;
    std::shared_ptr<kit::View> goodsDesView;
    std::shared_ptr<kit::Label> gNameLabel;
    std::shared_ptr<kit::Label> surplusLabel;
    std::shared_ptr<kit::Label> org_priceLab;
    std::shared_ptr<kit::Label> priceLab;
    std::shared_ptr<kit::Stepper> numberTextField;
    std::shared_ptr<kit::View> nullAddressView;
    std::shared_ptr<GestureSetButton> setAddressBtn;
    std::shared_ptr<kit::View> addressView;
    std::shared_ptr<GestureSetButton> setAddressBtns;
    std::shared_ptr<kit::Label> nameLab;
    std::shared_ptr<kit::Label> phoneLab;
    std::shared_ptr<TopLabel> addressLab;
    kit::Size addressLabSize;
    std::shared_ptr<kit::View> nullxlines;
    std::shared_ptr<kit::View> botView;
    std::shared_ptr<BaseButton> exchanageBtn;
    bool isInputAddress = false;
    std::optional<std::string> sendInfoID;
    std::int64_t isSendInfoUpdate = 0;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void loadNetworkData();
    void updateView();
    void editAddressClicked();
    void exchangeClicked();
    void exchangeGoods();
    // An exchange is on its way; another is not sent until its reply.
    bool exchanging() const { return exchanging_; }

    void alertViewClickedButtonAtIndex(kit::AlertView&, int index) override;
    void cycleScrollView(Bannerloop&, int) override {}

private:
    void initView();
    void buildDescription(double w);
    void buildAddressRows(double w);
    void buildBottomBar(double w, double h);
    void showGoods(const kit::Value& reply);
    void showSavedAddresses(const kit::Value& reply);
    // Puts the address block in place of the empty row and shows the address.
    void showAddress(const std::string& consignee, const std::string& phone, const std::string& address);
    void exchanged(const kit::Value& reply);

    bool exchanging_ = false;
};

}  // namespace client
