/*
 * Shows one goods, keeps a shipping address for it and sends the exchange request. viewDidLoad
 * builds the views and then starts two requests, whose replies fill the description block and the
 * address row. Whether an address comes from the server or from the pushed form, it goes through
 * showAddress and updateView, which sets isInputAddress, and that flag opens the way to the
 * confirmation alert. exchangeGoods then reads the texts back from the labels and the stepper, so
 * those views hold the state that is sent. exchanging_ spans the time from sending to the reply or
 * failure.
 */
#include "src/credits/GoodsViewController.h"

#include <vector>

#include "kit/foundation/Log.h"
#include "kit/foundation/Screen.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/TextMetrics.h"
#include "src/credits/AddressViewController.h"
#include "src/net/GrowthRequest.h"
#include "src/session/LoginGate.h"
#include "src/session/Users.h"
#include "src/ui/ColorExtensions.h"
#include "src/ui/LabelExtensions.h"
#include "src/ui/WeakSelf.h"

namespace client {
namespace {

// The description block starts at 211, under the pictures, and ends at 211 + 147 = 358, which
// leaves 15 before kAddressTop at 373. kAddressTop and kContentHeight do not follow a change here
// and must be adjusted with it.
constexpr double kDetailBlockHeight = 147;
constexpr double kBarHeight = 55;

std::shared_ptr<kit::View> goodsHairline(const kit::Rect& frame) {
    auto line = std::make_shared<kit::View>(frame);
    line->backgroundColor = colorWithHexString("a8a8a8", 0.3);
    return line;
}

std::shared_ptr<kit::Label> goodsLabel(const kit::Rect& frame, double size, const char* text = "") {
    auto label = std::make_shared<kit::Label>(frame);
    label->font = kit::Font::system(size);
    label->setText(text);
    return label;
}

std::shared_ptr<kit::ImageView> goodsIcon(const kit::Rect& frame, const char* name) {
    auto view = std::make_shared<kit::ImageView>(frame);
    view->image = kit::Image::named(name);
    return view;
}

std::shared_ptr<GestureSetButton> addressRowButton(const kit::Rect& frame) {
    auto button = std::make_shared<GestureSetButton>(frame);
    button->setImage(kit::Image::named("us_common_more"));
    return button;
}

}  // namespace

void GoodsViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // The views must exist before the requests start, because the reply handlers write to the
    // labels without checking them for null. goods_id must be set by then too, as loadNetworkData
    // reads it at once.
    initView();
    loadNetworkData();
}

void GoodsViewController::initView() {
    setTitle("商品详情");
    isSendInfoUpdate = 0;
    const kit::Screen& screen = kit::Screen::main();
    const double w = screen.width, h = screen.height;
    // With a kNavigationHeight of 64 the view ends at 64 + h - 119 = h - 55, just where the bottom
    // bar of kBarHeight begins.
    rootScrollerView = std::make_shared<BaseScrollView>(kit::Rect{0, kNavigationHeight, w, h - 119});
    rootScrollerView->backgroundColor = colorWithHexString("F5F5F5", 1);
    rootScrollerView->alwaysBounceVertical = true;
    rootScrollerView->delaysContentTouches = false;
    rootScrollerView->showsVerticalScrollIndicator = false;
    rootScrollerView->setContentSize({0, kContentHeight});
    view()->addSubview(rootScrollerView);

    goodsScrollView = std::make_shared<Bannerloop>(kit::Rect{0, 0, w, 211});
    // shared_from_this needs a shared_ptr that already owns the controller, so this cannot run
    // from a constructor. The first cast goes down to this class, since the delegate base is
    // reached from there.
    goodsScrollView->delegate = std::static_pointer_cast<BannerloopDelegate>(
        std::static_pointer_cast<GoodsViewController>(shared_from_this()));
    goodsScrollView->setPlaceholderImage(kit::Image::named("placeholder"));
    rootScrollerView->addSubview(goodsScrollView);
    buildDescription(w);
    buildAddressRows(w);
    buildBottomBar(w, h);
}

void GoodsViewController::buildDescription(double w) {
    goodsDesView = std::make_shared<kit::View>(kit::Rect{0, 211, w, kDetailBlockHeight});
    goodsDesView->backgroundColor = kit::Color::white();
    goodsDesView->addSubview(goodsHairline({0, 103, w, 0.5}));
    goodsDesView->addSubview(goodsHairline({0, kDetailBlockHeight, w, 0.5}));
    gNameLabel = goodsLabel({16, 16, w - 32, 17}, 16);
    surplusLabel = goodsLabel({w - 136, 44, 120, 14}, 14);
    surplusLabel->textAlignment = kit::TextAlignment::Right;
    org_priceLab = std::make_shared<kit::Label>(kit::Rect{16, 44, 100, 15});
    priceLab = goodsLabel({74, 69, 150, 25}, 24);
    priceLab->textColor = colorWithHexString("ff571a", 1);
    numberTextField = std::make_shared<kit::Stepper>(kit::Rect{w - 108, 112, 92, 26});
    numberTextField->minusButton()->setImage(kit::Image::named("us_store_minus_normal@2x"));
    numberTextField->minusButton()->setImage(kit::Image::named("us_store_minus_selected@2x"),
                                             kit::ControlState::Highlighted);
    numberTextField->plusButton()->setImage(kit::Image::named("us_store_plus_normal@2x"));
    numberTextField->plusButton()->setImage(kit::Image::named("us_store_plus_selected@2x"),
                                            kit::ControlState::Highlighted);
    numberTextField->onChange = [](const std::string& text) { kit::log::printf("兑换数量 %s", text.c_str()); };
    for (const auto& part : std::initializer_list<std::shared_ptr<kit::View>>{
             gNameLabel, surplusLabel, org_priceLab, goodsLabel({16, 74, 50, 14}, 14, "现价："),
             goodsIcon({55, 74, 12, 13}, "us_coin_normal"), priceLab, goodsLabel({16, 117, 150, 14}, 14, "兑换数量"),
             numberTextField}) {
        goodsDesView->addSubview(part);
    }
    rootScrollerView->addSubview(goodsDesView);
}

// Builds two blocks for the same place at kAddressTop: the row that asks for an address, shown at
// first, and the taller one with the address, which showAddress puts in its stead. Both buttons
// share one tap handler.
void GoodsViewController::buildAddressRows(double w) {
    // The screen holds the buttons and they keep their handler, so a strong pointer in it would
    // form a cycle and the screen would not be freed.
    auto weak = weakSelf<GoodsViewController>(this);
    auto edit = [weak] {
        if (auto self = weak.lock()) self->editAddressClicked();
    };
    nullAddressView = std::make_shared<kit::View>(kit::Rect{0, kAddressTop, w, 44});
    nullAddressView->backgroundColor = kit::Color::white();
    nullAddressView->addSubview(goodsHairline({0, 0, w, 0.5}));
    nullAddressView->addSubview(goodsHairline({0, 44, w, 0.5}));
    nullAddressView->addSubview(goodsIcon({13, 12, 17, 21}, "us_store_location"));
    auto hint = goodsLabel({42, 15, 130, 15}, 14, "填写收货地址等信息");
    hint->textColor = colorWithHexString("a8a8a8", 1);
    nullAddressView->addSubview(hint);
    setAddressBtn = addressRowButton({0, 0, w, 44});
    setAddressBtn->addTarget(this, kit::ControlEvent::TouchUpInside, edit);
    nullAddressView->addSubview(setAddressBtn);
    rootScrollerView->addSubview(nullAddressView);

    // Made now, put in once an address is known.
    addressView = std::make_shared<kit::View>(kit::Rect{0, kAddressTop, w, kAddressHeight});
    addressView->backgroundColor = kit::Color::white();
    setAddressBtns = addressRowButton({0, 0, w, kAddressHeight});
    setAddressBtns->addTarget(this, kit::ControlEvent::TouchUpInside, edit);
    addressView->addSubview(setAddressBtns);
    addressView->addSubview(goodsHairline({0, 0, w, 0.5}));
    // Kept as a member since updateView moves it to the new lower edge when the address grows.
    nullxlines = goodsHairline({0, kAddressHeight, w, 0.5});
    addressView->addSubview(nullxlines);
    addressView->addSubview(goodsIcon({13, 30.5, 17, 21}, "us_store_location"));
    addressView->addSubview(goodsLabel({42, 16, 58, 14}, 14, "收货人："));
    addressView->addSubview(goodsLabel({42, 34, 70, 14}, 14, "联系电话："));
    addressView->addSubview(goodsLabel({42, 52, 70, 14}, 14, "收货地址："));
    nameLab = goodsLabel({95, 16, w - 127, 14}, 14);
    phoneLab = goodsLabel({110, 34, w - 142, 14}, 14);
    addressLab = std::make_shared<TopLabel>(kit::Rect{110, 52, w - 142, 14});
    addressLab->setVerticalAlignment(TopLabel::Top);
    addressLab->numberOfLines = 0;
    addressLab->font = kit::Font::system(14);
    addressView->addSubview(nameLab);
    addressView->addSubview(phoneLab);
    addressView->addSubview(addressLab);
}

void GoodsViewController::buildBottomBar(double w, double h) {
    botView = std::make_shared<kit::View>(kit::Rect{0, h - kBarHeight, w, kBarHeight});
    botView->backgroundColor = kit::Color::white();
    botView->addSubview(goodsHairline({0, 0, w, 0.5}));
    exchanageBtn = std::make_shared<BaseButton>(kit::Button::Type::System);
    exchanageBtn->setFrame({52, 9, w - 102, 37});
    exchanageBtn->setTitle("立即兑换");
    exchanageBtn->titleLabel()->font = kit::Font::system(15);
    exchanageBtn->tintColor = colorWithHexString("#333333", 1);
    exchanageBtn->setTitleColor(colorWithHexString("#333333", 1));
    exchanageBtn->backgroundColor = colorWithHexString("ffc800", 1);
    auto weak = weakSelf<GoodsViewController>(this);
    exchanageBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->exchangeClicked();
    });
    botView->addSubview(exchanageBtn);
    view()->addSubview(botView);
}

// Sends both requests without making one wait for the other, so either reply may come first, and
// each handler fills only its own views.
void GoodsViewController::loadNetworkData() {
    kit::ProgressHUD::showWithStatus("加载中...");
    auto weak = weakSelf<GoodsViewController>(this);
    GrowthRequest::getGoodsDetailedWithGoods_id(
        kit::leadingInteger(goods_id),
        [weak](kit::Value reply, kit::Value) {
            if (auto self = weak.lock()) self->showGoods(reply);
        },
        [](const kit::HttpError&) {});
    GrowthRequest::getUserSendInfoWithPageid(
        1,
        [weak](kit::Value reply, kit::Value) {
            if (auto self = weak.lock()) self->showSavedAddresses(reply);
            // Stands outside the check because the progress display is not owned by this screen
            // and has to go even when the screen has been freed.
            kit::ProgressHUD::dismissWithDelay(0.5);
        },
        [](const kit::HttpError&) {});
}

void GoodsViewController::showGoods(const kit::Value& reply) {
    if (reply.get("result").get("status").intValue() != 1) return;
    const kit::Value& goods = reply.get("goods");
    if (!goods.isDict()) return;
    std::vector<std::string> pictures;
    // A missing or malformed list gives an empty group, and entries that are not strings are
    // dropped, so the banner gets strings only.
    if (goods.get("picOriginal").isArray()) {
        for (const kit::Value& p : goods.get("picOriginal").arr()) {
            if (p.isString()) pictures.push_back(p.str());
        }
    }
    goodsScrollView->setImageURLStringsGroup(std::move(pictures));
    gNameLabel->setText(goods.get("detail").stringValue());
    surplusLabel->setText("剩余" + goods.get("rest").stringValue() + "件");
    kit::AttributedString listPrice("原价：￥" + goods.get("price").stringValue());
    kit::TextAttributes struck;
    struck.strikethrough = true;
    // A price of 99 gives 原价：￥99, and the range from 0 over the full length strikes out the
    // caption along with the number.
    listPrice.addAttributes({0, listPrice.length()}, struck);
    org_priceLab->setAttributedText(std::move(listPrice));
    org_priceLab->textColor = colorWithHexString("a8a8a8", 1);
    org_priceLab->font = kit::Font::system(14);
    org_priceLab->textAlignment = kit::TextAlignment::Left;
    priceLab->setText(goods.get("needAssets").stringValue());
}

void GoodsViewController::showSavedAddresses(const kit::Value& reply) {
    if (reply.get("result").get("status").intValue() != 1) return;
    const kit::Value& saved = reply.get("sendInfos");
    if (!saved.isArray() || saved.empty()) {
        isInputAddress = false;
        sendInfoID.reset();
        return;
    }
    isInputAddress = true;
    // Each in turn: the last one stays.
    for (const kit::Value& info : saved.arr()) {
        if (!info.isDict()) continue;
        // Two entries with ids 4 and 9 leave sendInfoID at 9 with the second address on show, so
        // the id and the texts stay a pair.
        sendInfoID = info.get("id").stringValue();
        showAddress(info.get("consignee").stringValue(), info.get("phone").stringValue(),
                    info.get("address").stringValue());
    }
}

void GoodsViewController::showAddress(const std::string& consignee, const std::string& phone,
                                      const std::string& address) {
    nullAddressView->removeFromSuperview();
    if (addressView->superview() != rootScrollerView) rootScrollerView->addSubview(addressView);
    nameLab->setText(consignee);
    phoneLab->setText(phone);
    addressLab->setText(address);
    updateView();
}

// Fits the block to the address text. The block is laid out for one line of 14, so only the height
// beyond 14 is added: a text 34 high gives a block of 82 + 20 = 102 and a content height of 455 +
// 20 = 475. Starting from the constants rather than from the current frames keeps repeated calls
// from adding up.
void GoodsViewController::updateView() {
    const double w = kit::Screen::main().width;
    // The width must equal the label's width set below, or the text would break into lines
    // differently from what was measured.
    addressLabSize = boundingRectWithSize(*addressLab, {w - 142, kit::TextMetrics::unlimited});
    const double h = addressLabSize.height;
    addressLab->setFrame({110, 52, w - 142, h});
    const double blockHeight = kAddressHeight + (h - 14);
    addressView->setFrame({0, kAddressTop, w, blockHeight});
    nullxlines->setFrame({0, blockHeight, w, 0.5});
    setAddressBtns->setFrame({0, 0, w, blockHeight});
    rootScrollerView->setContentSize({0, kContentHeight + (h - 14)});
    isInputAddress = true;
}

void GoodsViewController::editAddressClicked() {
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    auto form = std::make_shared<AddressViewController>();
    auto weak = weakSelf<GoodsViewController>(this);
    // The form may call this after the screen is gone, hence the weak pointer. The id may be
    // absent, in which case exchangeGoods sends 0.
    form->address_Block = [weak](const std::string& consignee, const std::string& phone, const std::string& address,
                                 const std::optional<std::string>& id) {
        auto self = weak.lock();
        if (!self) return;
        self->sendInfoID = id;
        self->showAddress(consignee, phone, address);
        self->isSendInfoUpdate = 1;
    };
    if (auto nav = navigationController()) nav->pushViewController(form, true);
}

// Checks for a request under way, then the login, then the address; only a tap that passes all
// three brings up the alert. Nothing is sent here, as that waits for the answer in
// alertViewClickedButtonAtIndex.
void GoodsViewController::exchangeClicked() {
    if (exchanging_) return;
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    if (!isInputAddress) {
        kit::ProgressHUD::showErrorWithStatus("请您输入收货地址哟");
        return;
    }
    auto alert = std::make_shared<kit::AlertView>(
        "温馨提示", "请您核对好收货地址及兑换数量，一旦提交，无法更改哟^_^",
        std::static_pointer_cast<kit::AlertViewDelegate>(std::static_pointer_cast<GoodsViewController>(shared_from_this())),
        "立即兑换", std::vector<std::string>{"我再看看"});
    alert->show();
}

void GoodsViewController::alertViewClickedButtonAtIndex(kit::AlertView&, int index) {
    // Index 0 is the exchange button, the first title given to the alert; 我再看看 does nothing.
    if (index == 0) exchangeGoods();
}

void GoodsViewController::exchangeGoods() {
    // Coins must not go twice for one exchange.
    if (exchanging_) return;
    // Set before the request goes out and cleared by both handlers, so a failed request also
    // allows a new try.
    exchanging_ = true;
    auto weak = weakSelf<GoodsViewController>(this);
    // Goods id and quantity are turned from text into numbers, and an absent sendInfoID goes out
    // as 0. The address texts come from the labels, so what the user sees is what is sent.
    GrowthRequest::exchangeGoodsWithGoods_id(
        kit::leadingInteger(goods_id), kit::leadingInteger(numberTextField->text()), isSendInfoUpdate,
        sendInfoID ? kit::leadingInteger(*sendInfoID) : 0, Users::getUID(), nameLab->text(), phoneLab->text(),
        addressLab->text(),
        [weak](kit::Value reply, kit::Value) {
            if (auto self = weak.lock()) self->exchanged(reply);
        },
        [weak](const kit::HttpError&) {
            if (auto self = weak.lock()) self->exchanging_ = false;
        });
}

void GoodsViewController::exchanged(const kit::Value& reply) {
    // Cleared before the checks, so that a refused or incomplete reply does not leave the button
    // blocked.
    exchanging_ = false;
    // Only a reply the service accepted carries an outcome.
    if (reply.get("result").get("status").intValue() != 1 || reply.get("status").isNull()) return;
    // This is the exchange's own status, apart from the one under "result". A null one was turned
    // away above because 0 already means too few coins.
    switch (reply.get("status").intValue()) {
        case 1: kit::ProgressHUD::showSuccessWithStatus("兑换成功，商品将发货，注意查收"); break;
        case -1: kit::ProgressHUD::showErrorWithStatus("抱歉，该商品目前缺货"); break;
        case 0: kit::ProgressHUD::showErrorWithStatus("您的托凡币不足哦"); break;
        default: break;
    }
}

void GoodsViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    // Takes down a progress display still showing, which could otherwise stay up after the screen
    // is left.
    kit::ProgressHUD::dismiss();
}

}  // namespace client
