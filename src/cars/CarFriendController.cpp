/*
 * Lets the user certify as owner of a car by uploading a photo. initView() lays out the car, the
 * photo area with an example beside it, and two buttons; CarCertifyPhoto does the choosing, the
 * check and the upload. Confirming goes through finish(), which refuses without a photo, and after
 * a successful upload uploaded() goes back to the car list. The tap handlers hold the controller
 * weakly, since it owns the views that hold them.
 */
#include "src/cars/CarFriendController.h"

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/cars/CarListViewController.h"
#include "src/ui/BaseButton.h"
#include "src/ui/ColorExtensions.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

// The label is added to the parent before it is returned, so callers can ignore the result or go
// on to set alignment and line count.
std::shared_ptr<kit::Label> caption(kit::View& parent, const kit::Rect& frame, const std::string& text, double size,
                                    const kit::Color& color) {
    auto label = std::make_shared<kit::Label>(frame);
    label->setText(text);
    label->font = kit::Font::system(size);
    label->textColor = color;
    parent.addSubview(label);
    return label;
}

std::shared_ptr<kit::View> whiteBlock(kit::View& parent, const kit::Rect& frame) {
    auto block = std::make_shared<kit::View>(frame);
    block->backgroundColor = kit::Color::white();
    parent.addSubview(block);
    return block;
}

}  // namespace

void CarFriendController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    initView();
}

// carIcon and carNameStr are read once, here, so they must be set before the view loads; a later
// change would not show. carID is not read until finish().
void CarFriendController::initView() {
    setTitle("车友认证");
    const double w = kit::Screen::main().width;
    const double h = kit::Screen::main().height;
    auto weak = weakSelf<CarFriendController>(this);

    scrollView = std::make_shared<BaseScrollView>(kit::Rect(0, kNavigationHeight, w, h - kNavigationHeight));
    scrollView->delaysContentTouches = false;
    view()->addSubview(scrollView);

    auto car = whiteBlock(*scrollView, {0, 10, w, 80});
    carImgView = std::make_shared<kit::ImageView>(kit::Rect(15, 10, 80, 60));
    carImgView->contentMode = kit::ContentMode::ScaleAspectFit;
    kit::ImageLoader::shared().setImage(carImgView, carIcon, kit::Image::named("us_concern_normal", {80, 60}));
    car->addSubview(carImgView);
    carNameLab = caption(*car, {110, 20, w - 125, 21}, carNameStr, 16, kit::Color::rgb(51, 51, 51));
    caption(*car, {110, 45, w - 125, 16}, "已关注，上传照片即可认证车主", 12, kit::Color::rgb(153, 153, 153));

    auto upload = whiteBlock(*scrollView, {0, 100, w, 250});
    caption(*upload, {15, 12, w - 30, 20}, "上传车辆照片", 15, kit::Color::rgb(51, 51, 51));
    photoImg = std::make_shared<kit::ImageView>(kit::Rect(15, 45, 140, 140));
    photoImg->image = kit::Image::named("us_cer_add", {80, 80});
    photoImg->contentMode = kit::ContentMode::Center;
    photoImg->backgroundColor = kit::Color::rgb(245, 245, 245);
    photoImg->setClipsToBounds(true);
    photoImg->userInteractionEnabled = true;
    photoImg->accessibilityIdentifier = "certificationPhoto";
    auto photoTap = std::make_shared<kit::TapGestureRecognizer>();
    photoTap->addTarget(this, [weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock()) self->addPhotoClicked();
    });
    photoImg->addGestureRecognizer(photoTap);
    upload->addSubview(photoImg);
    auto photoCaption = caption(*upload, {15, 192, 140, 18}, "点击上传照片", 12, kit::Color::rgb(168, 168, 168));
    photoCaption->textAlignment = kit::TextAlignment::Center;
    photoCaption->userInteractionEnabled = true;
    // The caption has its own recogniser with the same action as the picture above it, so a tap on
    // either starts choosing a photo.
    auto captionTap = std::make_shared<kit::TapGestureRecognizer>();
    captionTap->addTarget(this, [weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock()) self->addPhotoClicked();
    });
    photoCaption->addGestureRecognizer(captionTap);

    // Mirrors the photo on the left: at a width of 375 it runs from 220 to 360, which leaves the
    // same margin of 15.
    exampleImg = std::make_shared<BaseImageView>(kit::Rect(w - 155, 45, 140, 140));
    exampleImg->image = kit::Image::named("example_org", {140, 140});
    exampleImg->contentMode = kit::ContentMode::ScaleAspectFill;
    exampleImg->userInteractionEnabled = true;
    auto exampleTap = std::make_shared<kit::TapGestureRecognizer>();
    exampleTap->addTarget(this, [weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock()) CarCertifyPhoto::showExampleImg(self->exampleImg);
    });
    exampleImg->addGestureRecognizer(exampleTap);
    upload->addSubview(exampleImg);
    caption(*upload, {w - 155, 192, 140, 18}, "示例图片", 12, kit::Color::rgb(168, 168, 168))->textAlignment =
        kit::TextAlignment::Center;
    auto rules = caption(*upload, {15, 214, w - 30, 32},
                         "请上传行驶证照片或本人与车辆（含车牌）的合影，人工审核通过后即为认证车主", 11,
                         kit::Color::rgb(153, 153, 153));
    rules->numberOfLines = 2;

    // Two equal buttons with 15 at the sides and between them: a width of 375 gives 165 each, at
    // 15 to 180 and 195 to 360.
    const double buttonWidth = (w - 45) / 2;
    auto cancel = std::make_shared<BaseButton>(kit::Rect(15, 370, buttonWidth, 44));
    cancel->setTitle("取消");
    cancel->setTitleColor(kit::Color::rgb(102, 102, 102));
    cancel->backgroundColor = kit::Color::white();
    cancel->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->cancelClicked();
    });
    scrollView->addSubview(cancel);
    auto confirm = std::make_shared<BaseButton>(kit::Rect(30 + buttonWidth, 370, buttonWidth, 44));
    confirm->setTitle("提交认证");
    confirm->setTitleColor(kit::Color::white());
    confirm->backgroundColor = colorWithHexString("#FFC800", 1);
    confirm->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->confirmClicked();
    });
    scrollView->addSubview(confirm);
    scrollView->setContentSize({w, 430});

    // Needs photoImg, so it comes after the layout. addPhotoClicked() uses it without a check and
    // relies on initView() having run.
    photo = std::make_shared<CarCertifyPhoto>(weak, photoImg);
}

void CarFriendController::addPhotoClicked() { photo->addPhotoClicked(); }

void CarFriendController::cancelClicked() {
    if (auto nav = navigationController()) nav->popViewController(true);
}

void CarFriendController::confirmClicked() { finish(); }

// Whether a photo was chosen is judged from photoImg itself, not from a separate flag, so whatever
// sets that view's picture also decides if the upload may start. Without a photo the user gets a
// message and nothing is sent.
void CarFriendController::finish() {
    if (!CarCertifyPhoto::isChosen(*photoImg)) {
        kit::ProgressHUD::showErrorWithStatus("请上传相关图片");
        return;
    }
    auto weak = weakSelf<CarFriendController>(this);
    CarCertifyPhoto::certify(carID, [weak](const kit::Value&) {
        // The message is shown even if the user has left the screen meanwhile; going back happens
        // just while the controller still exists.
        kit::ProgressHUD::showSuccessWithStatus(CarCertifyPhoto::kUploadedText);
        if (auto self = weak.lock()) self->uploaded();
    });
}

// Goes back to the first car list found in the navigation stack, past the screens in between: with
// root, list, detail and this screen, two are popped. If the stack holds no list, or there is no
// navigation controller, this screen stays.
void CarFriendController::uploaded() {
    auto nav = navigationController();
    if (!nav) return;
    for (const auto& screen : nav->viewControllers()) {
        if (std::dynamic_pointer_cast<CarListViewController>(screen)) {
            nav->popToViewController(screen, true);
            return;
        }
    }
}

}  // namespace client
