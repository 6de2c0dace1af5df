#include "src/compare/AskPriceViewController.h"

#include <string>

#include "kit/foundation/Json.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Screen.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/services/Analytics.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Toast.h"
#include "src/compare/CarTaxView.h"
#include "src/compare/ContactCheck.h"
#include "src/compare/CostSheet.h"
#include "src/compare/FinishAskPriceView.h"
#include "src/ui/PopupController.h"
#include "src/compare/PurchaseTaxView.h"
#include "src/net/CarRequest.h"
#include "src/net/CommonUtils.h"
#include "src/session/CollectionData.h"
#include "src/session/Users.h"
#include "src/ui/ColorExtensions.h"

namespace client {
namespace {

constexpr const char* kCaptions[5] = {"参考优惠", "参考底价", "购置税   .", "车船税   .", "上牌费   ."};
constexpr double kToastAboveBottom = 230;
constexpr double kToastSeconds = 1.5;
constexpr double kScrollSeconds = 0.3;

kit::Color hex(const char* text) { return colorWithHexString(text, 1); }

std::shared_ptr<kit::Label> label(const kit::Rect& frame, const std::string& text, double size, kit::Color color,
                                  kit::TextAlignment alignment = kit::TextAlignment::Left) {
    auto l = std::make_shared<kit::Label>(frame);
    l->setText(text);
    l->font = kit::Font::system(size);
    l->textColor = color;
    l->textAlignment = alignment;
    return l;
}

void textToast(const std::string& text) { kit::Toast::show(text, kToastSeconds, kToastAboveBottom); }

std::string userKey(const char* suffix) { return Users::getUID() + suffix; }

}  // namespace

bool AskPriceViewController::isLargeScreen() {
    const kit::Screen& s = kit::Screen::main();
    return s.width * s.scale == 1242 && s.height * s.scale == 2208;
}

std::shared_ptr<AskPriceViewController> AskPriceViewController::self() {
    return std::static_pointer_cast<AskPriceViewController>(kit::ViewController::shared_from_this());
}

std::string AskPriceViewController::modelIdText() const { return carDic.get("id").stringValue(); }

void AskPriceViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    initView();
}

void AskPriceViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    kit::Analytics::pageBegin("Car_AskPrice_Page");
}

void AskPriceViewController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    kit::Analytics::pageEnd("Car_AskPrice_Page");
}

void AskPriceViewController::initView() {
    const kit::Screen& screen = kit::Screen::main();
    const double W = screen.width;
    const double H = screen.height;
    setTitle("总价计算");
    scrollerView = std::make_shared<kit::ScrollView>(kit::Rect{0, kNavigationHeight, W, H - kNavigationHeight});
    scrollerView->backgroundColor = kit::Color::rgb(245, 245, 245);
    scrollerView->alwaysBounceVertical = true;
    scrollerView->delaysContentTouches = false;
    view()->addSubview(scrollerView);

    hintLab = label({12, 12, W - 24, 14}, "不含保险费用，保险费用根据实际投保金额计算", 14, hex("#999999"));
    rootView = std::make_shared<kit::View>(kit::Rect{12, 40, W - 24, 345});
    buildSheet(W - 24);
    buildForm(W);
    scrollerView->addSubview(hintLab);
    scrollerView->addSubview(rootView);
    scrollerView->addSubview(hint1Lab);
    scrollerView->addSubview(bottomView);
    scrollerView->setContentSize({W, bottomView->frame().maxY() + 12 + 52});

    fillSheet();
    restoreForm();
}

void AskPriceViewController::buildSheet(double rw) {
    const double M = rw / 2;
    auto background = std::make_shared<kit::ImageView>(kit::Image::named("car_pricebg", {rw, 345}));
    background->setFrame({0, 0, rw, 345});
    background->backgroundColor = kit::Color::white();
    rootView->addSubview(background);
    auto dashes = std::make_shared<kit::View>(kit::Rect{8, 64, rw - 16, 0.5});
    CommonUtils::drawDashLine(*dashes, 3, 2, hex("#E6E6E6"));
    rootView->addSubview(dashes);
    auto solid = std::make_shared<kit::View>(kit::Rect{0, 300, rw, 0.5});
    solid->backgroundColor = hex("#E6E6E6");
    rootView->addSubview(solid);

    std::array<std::shared_ptr<kit::TextField>*, 5> fields = {&concessions_price, &min_price, &purchase_tax_price,
                                                             &car_tax_price, &licence_price};
    for (int i = 0; i < 5; ++i) {
        const double y = 77 + 46.0 * i;
        auto keyboard = std::make_shared<NumberKeyboard>();
        keyboard->tag = 200 + i;
        auto field = std::make_shared<kit::TextField>(kit::Rect{M - 10, y, 100, 30});
        field->tag = 300 + i;
        field->borderStyle = kit::TextBorderStyle::RoundedRect;
        field->font = kit::Font::system(14);
        field->textColor = hex("#333333");
        field->keyboardType = kit::KeyboardType::NumberPad;
        field->inputView = keyboard;
        keyboard->field = field;
        keyboards_[std::size_t(i)] = keyboard;
        *fields[std::size_t(i)] = field;

        auto caption = label({M - 120, y, 70, 30}, kCaptions[i], 14, hex("#666666"), kit::TextAlignment::Right);
        caption->tag = 100 + i;
        rootView->addSubview(caption);
        rootView->addSubview(field);
        rootView->addSubview(label({M + 95, y, 30, 30}, "元", 14, hex("#333333")));
        if (i >= 2) {
            caption->userInteractionEnabled = true;
            caption->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>(
                [this, i](kit::GestureRecognizer&) { showPriceExplainInfo(100 + i); }));
            auto icon = std::make_shared<kit::ImageView>(kit::Image::named("car_price_info", {14, 14}));
            icon->setFrame({M - 64, 85 + 46.0 * i, 14, 14});
            icon->userInteractionEnabled = false;
            rootView->addSubview(icon);
        }
    }
    rootView->addSubview(label({0, 300, M - 50, 45}, "落地价", 14, hex("#666666"), kit::TextAlignment::Right));
    total_price = label({M, 300, M, 45}, "", 14, hex("#FF8400"));
    rootView->addSubview(total_price);
    nameLab = label({0, 11, rw, 20}, "", 15, hex("#333333"), kit::TextAlignment::Center);
    nameLab->font = kit::Font::boldSystem(15);
    priceLab = label({0, 38, rw, 15}, "", 12, hex("#666666"), kit::TextAlignment::Center);
    rootView->addSubview(nameLab);
    rootView->addSubview(priceLab);
}

void AskPriceViewController::buildForm(double W) {
    const double bw = W - 24;
    hint1Lab = label({12, 397, W - 24, 14}, "方便销售联系您，请提供您的联系方式", 14, hex("#999999"));
    bottomView = std::make_shared<kit::View>(kit::Rect{12, 424, bw, 90});
    bottomView->backgroundColor = kit::Color::white();
    auto line = std::make_shared<kit::View>(kit::Rect{0, 45, bw, 0.5});
    line->backgroundColor = hex("#E6E6E6");
    bottomView->addSubview(line);
    auto nameIcon = std::make_shared<kit::ImageView>(kit::Image::named("car_ic_user", {14, 19}));
    nameIcon->setFrame({16, 13, 14, 19});
    auto phoneIcon = std::make_shared<kit::ImageView>(kit::Image::named("car_ic_phone", {14, 20}));
    phoneIcon->setFrame({16, 57.5, 14, 20});
    bottomView->addSubview(nameIcon);
    bottomView->addSubview(phoneIcon);
    auto makeField = [&](double y, const char* placeholder, kit::KeyboardType type) {
        auto f = std::make_shared<kit::TextField>(kit::Rect{45, y, bw - 45, 45});
        f->placeholder = placeholder;
        f->keyboardType = type;
        f->font = kit::Font::system(14);
        f->textColor = hex("#333333");
        bottomView->addSubview(f);
        return f;
    };
    name_textField = makeField(0, "请输入用户昵称或真实姓名", kit::KeyboardType::Default);
    phone_textField = makeField(45, "请输入您的联系方式", kit::KeyboardType::PhonePad);

    auto ask = std::make_shared<kit::Button>(kit::Rect{12, bottomView->frame().maxY() + 14, W - 24, 40});
    ask->backgroundColor = hex("#FFCD34");
    ask->layer().cornerRadius = 3;
    ask->setTitle("我要询价");
    ask->titleLabel()->font = kit::Font::system(15);
    ask->setTitleColor(hex("#333333"));
    ask->addTarget(this, kit::ControlEvent::TouchUpInside, [this] { ask_priceClicked(); });
    scrollerView->insertSubview(ask, 0);
}

void AskPriceViewController::fillSheet() {
    // Delegates are weak references: set once the screen is owned.
    auto me = self();
    for (auto& field : sheetFields()) {
        field->setDelegate(std::weak_ptr<kit::TextFieldDelegate>(me));
        field->addTarget(this, kit::ControlEvent::EditingChanged,
                         [this](kit::Control& c) { textFieldDidChange(static_cast<kit::TextField&>(c)); });
    }
    for (auto& keyboard : keyboards_) keyboard->delegate = std::weak_ptr<NumberKeyboardDelegate>(me);
    name_textField->setDelegate(std::weak_ptr<kit::TextFieldDelegate>(me));
    phone_textField->setDelegate(std::weak_ptr<kit::TextFieldDelegate>(me));

    kit::log::printf("%s", kit::json::write(carDic, false).value_or("").c_str());
    nameLab->setText(carDic.get("name").stringValue());
    priceLab->setText("指导价 " + carDic.get("price").stringValue());

    const auto litres = CostSheet::litres(cardisplacement);
    concessions_price->setText(CostSheet::discountText(carTotalPrice, min_priceStr));
    min_price->setText(CostSheet::floorText(min_priceStr));
    purchase_tax_price->setText(CostSheet::purchaseTaxText(min_price->text(), litres));
    car_tax_price->setText(CostSheet::vesselTaxText(litres));
    if (!litres) car_tax_price->placeholder = "排量未知";
    licence_price->setText(CostSheet::kLicenceFee);
    total_price->setText(CostSheet::totalText(min_price->text(), purchase_tax_price->text(), car_tax_price->text(),
                                              licence_price->text()));
}

std::shared_ptr<NumberKeyboard> AskPriceViewController::keyboardOf(const kit::TextField& field) const {
    for (const auto& k : keyboards_) {
        if (k->field.lock().get() == &field) return k;
    }
    return nullptr;
}

bool AskPriceViewController::textFieldShouldBeginEditing(kit::TextField& field) {
    const bool formField = &field == name_textField.get() || &field == phone_textField.get();
    const double y = formField ? (isLargeScreen() ? 130 : 315) : (isLargeScreen() ? 0 : 99);
    kit::View::animate(kScrollSeconds, [this, y] { scrollerView->setContentOffset({0, y}); });
    if (&field == concessions_price.get() && CostSheet::readAmount(field.text()) <= 0) field.setText("");
    return true;
}

bool AskPriceViewController::shouldChangeCharactersInRange(kit::TextField& field, kit::TextRange,
                                                           const std::string& replacement) {
    if (!keyboardOf(field)) return true;
    // The number keyboard has digits only; typed or pasted text keeps to the same keys.
    for (char c : replacement) {
        if (c < '0' || c > '9') return false;
    }
    return CostSheet::acceptsInsert(field.text(), replacement);
}

bool AskPriceViewController::textFieldShouldReturn(kit::TextField& field) {
    if (!keyboardOf(field)) return true;
    return recompute(field);
}

bool AskPriceViewController::numberKeyboardShouldInsert(NumberKeyboard& keyboard, const std::string& text) {
    auto field = keyboard.field.lock();
    return field && CostSheet::acceptsInsert(field->text(), text);
}

bool AskPriceViewController::numberKeyboardShouldReturn(NumberKeyboard& keyboard) {
    auto field = std::dynamic_pointer_cast<kit::TextField>(view()->viewWithTag(keyboard.tag + 100));
    return field ? recompute(*field) : true;
}

void AskPriceViewController::textFieldDidChange(kit::TextField& field) {
    const std::string capped = CostSheet::capped(field.text());
    if (capped != field.text()) field.setText(capped);
}

bool AskPriceViewController::recompute(kit::TextField& field) {
    if (&field == concessions_price.get() || &field == min_price.get()) {
        const auto r = &field == concessions_price.get()
                           ? CostSheet::confirmDiscount(concessions_price->text(), min_price->text(), carTotalPrice)
                           : CostSheet::confirmFloor(concessions_price->text(), min_price->text(), carTotalPrice);
        if (r.refusal) {
            textToast(*r.refusal);
            return false;
        }
        concessions_price->setText(r.discount);
        min_price->setText(r.floor);
    }
    purchase_tax_price->setText(CostSheet::purchaseTaxText(min_price->text(), CostSheet::litres(cardisplacement)));
    total_price->setText(CostSheet::totalText(min_price->text(), purchase_tax_price->text(), car_tax_price->text(),
                                              licence_price->text()));
    return true;
}

void AskPriceViewController::keyboardHide(kit::GestureRecognizer& tap) {
    BaseViewController::keyboardHide(tap);
    const double y = scrollerView->contentOffset().y;
    double target = y;
    if (y == 99 || y == 130) target = 0;
    else if (y == 315) target = 98;
    if (target != y) kit::View::animate(kScrollSeconds, [this, target] { scrollerView->setContentOffset({0, target}); });
}

void AskPriceViewController::showPriceExplainInfo(int captionTag) {
    if (captionTag == 102) showPurchaseView();
    else if (captionTag == 103) showCarTaxView();
    else if (captionTag == 104) showLicenceView();
}

void AskPriceViewController::showPurchaseView() {
    carTaxView = std::make_shared<PurchaseTaxView>(kit::Rect{0, 0, 268, 180}, 0);
    carTaxView->setTitleLab("购置税说明", "购置税=购车款/(1+17%)×购置税率(10%) 1.6L及以下排量享购置税减半政策");
    carTaxView->delegate = std::weak_ptr<CarTaxDelegate>(self());
    presentCard(carTaxView);
}

void AskPriceViewController::showLicenceView() {
    carTaxView = std::make_shared<PurchaseTaxView>(kit::Rect{0, 0, 268, 180}, 1);
    carTaxView->setTitleLab("上牌费说明", "各地不一,一般 4S 店代办按 1000 元 标准收");
    carTaxView->delegate = std::weak_ptr<CarTaxDelegate>(self());
    presentCard(carTaxView);
}

void AskPriceViewController::showCarTaxView() {
    carTaxInfoView = std::make_shared<CarTaxView>(kit::Rect{0, 0, 268, 320});
    carTaxInfoView->delegate = std::weak_ptr<CarTaxInfoDelegate>(self());
    presentCard(carTaxInfoView);
}

void AskPriceViewController::presentCard(std::shared_ptr<kit::View> card) {
    alertView = std::make_shared<PopupController>(std::move(card));
    alertView->showOver(*view());
}

void AskPriceViewController::carTaxViewDismiss() {
    if (alertView) alertView->dismiss();
}

void AskPriceViewController::carTaxInfoViewDismiss() {
    if (alertView) alertView->dismiss();
}

void AskPriceViewController::restoreForm() {
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    const kit::Value& name = defaults.get(userKey("_askname"));
    if (!name.isNull()) {
        name_textField->setText(name.stringValue());
        phone_textField->setText(defaults.stringForKey(userKey("_askphone")));
    }
    if (CollectionData::hasAskCar(modelIdText())) showResult();
}

void AskPriceViewController::ask_priceClicked() {
    const std::string name = name_textField->text();
    const std::string phone = phone_textField->text();
    if (auto failure = ContactCheck::firstFailure(name, phone)) {
        kit::ProgressHUD::showErrorWithStatus(*failure);
        return;
    }
    auto me = self();
    CarRequest::getCarPriceWithOp_type(
        1, carDic.get("id").intValue(), name, phone,
        [me, name, phone](kit::Value, kit::Value status) {
            if (status.intValue() != 1) return;
            CollectionData::askPriceCarID(me->modelIdText());
            kit::ProgressHUD::showSuccessWithStatus("询价成功");
            kit::UserDefaults& defaults = kit::UserDefaults::standard();
            defaults.set(userKey("_askname"), name);
            defaults.set(userKey("_askphone"), phone);
            defaults.synchronize();
            me->showResult();
        },
        [](const kit::HttpError&) {});
}

void AskPriceViewController::showResult() {
    const kit::Screen& screen = kit::Screen::main();
    hint1Lab->hidden = true;
    finishAskView = std::make_shared<FinishAskPriceView>(
        kit::Rect{12, rootView->frame().maxY() + 12, screen.width - 24, 180});
    finishAskView->delegate = std::weak_ptr<AskBtnClickedDelegate>(self());
    scrollerView->addSubview(finishAskView);
    if (isLargeScreen()) return;
    const double bottom = finishAskView->frame().maxY();
    scrollerView->setContentSize({screen.width, bottom + 12});
    scrollerView->setContentOffset({0, bottom - screen.height + 76});
}

void AskPriceViewController::askBtnClicked() {
    const kit::Screen& screen = kit::Screen::main();
    hint1Lab->hidden = false;
    if (finishAskView) finishAskView->hidden = true;
    if (isLargeScreen()) return;
    const double bottom = bottomView->frame().maxY();
    scrollerView->setContentSize({screen.width, bottom + 12 + 52});
    scrollerView->setContentOffset({0, bottom - screen.height + 76 + 52});
}

}  // namespace client
