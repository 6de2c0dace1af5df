/*
 * Shows the brand list under a favourites bar and leads on to the series screen of the brand
 * tapped. The inherited CarBrandIndex runs the table and reports a tap through onSelectBrand.
 * chooseStyle is not interpreted here; it is passed to whichever screen comes next, so that the
 * final pick finds its way back.
 */
#include "src/cars/CarChooseController.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationController.h"
#include "src/cars/CarChooseSeriesController.h"
#include "src/session/LoginGate.h"
#include "src/ui/ScreenRouter.h"

namespace client {

void CarChooseController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("车型选择");
    indexArr.clear();
    const auto& screen = kit::Screen::main();
    view()->backgroundColor = kit::Color::rgb(245, 245, 245);
    buildEntrance();

    const double top = kNavigationHeight + kEntranceHeight;
    carTableView = std::make_shared<Letterrail>(kit::Rect(0, top, screen.width, screen.height - top));
    // The cast gives the table's handler a pointer to the CarBrandIndex side of this same object,
    // sharing its ownership.
    attach(carTableView, std::dynamic_pointer_cast<CarBrandIndex>(shared_from_this()));
    // The callback sits in a member of this controller, so the plain this pointer is enough, and a
    // shared one would make the object own itself. It is set before loadData, so no brand row can
    // appear without it.
    onSelectBrand = [this](const kit::Value& brand) { openSeries(brand); };
    view()->addSubview(carTableView);
    loadData();
}

void CarChooseController::buildEntrance() {
    const double w = kit::Screen::main().width;
    entranceView = std::make_shared<kit::View>(kit::Rect(0, kNavigationHeight, w, kEntranceHeight));
    entranceView->backgroundColor = kit::Color::white();
    auto icon = std::make_shared<kit::ImageView>(kit::Rect(13, 15, 22, 19.5));
    icon->image = kit::Image::named("us_collection_normal", {22, 19.5});
    entranceView->addSubview(icon);
    auto label = std::make_shared<kit::Label>(kit::Rect(50, 0, 80, kEntranceHeight));
    label->font = kit::Font::system(14);
    label->textColor = kit::Color::black();
    label->setText("我的收藏");
    entranceView->addSubview(label);
    auto arrow = std::make_shared<kit::ImageView>(kit::Rect(w - 19, 20, 6, 10));
    arrow->image = kit::Image::named("ra_lastday_entrance", {6, 10});
    entranceView->addSubview(arrow);

    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    std::weak_ptr<CarChooseController> weak = std::static_pointer_cast<CarChooseController>(shared_from_this());
    tap->addTarget(entranceView.get(), [weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock()) self->openCollection();
    });
    entranceView->addGestureRecognizer(tap);
    view()->addSubview(entranceView);
}

void CarChooseController::openCollection() {
    // True from the gate means that the favourites must not open now. The tap is not remembered,
    // so the user has to tap again afterwards.
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    if (auto nav = navigationController()) {
        ScreenRouter::push(*nav, "carChooseCollect", "我的收藏", kit::Value{{"chooseStyle", chooseStyle}});
    }
}

void CarChooseController::openSeries(const kit::Value& brand) {
    auto nav = navigationController();
    if (!nav) return;
    auto next = std::make_shared<CarChooseSeriesController>();
    // Style and brand id go in before the push, because the series screen starts its request from
    // brandID as soon as its view loads.
    next->setChooseStyle(chooseStyle);
    next->setBrandID(brand.get("id").stringValue());
    nav->pushViewController(next, true);
}

}  // namespace client
