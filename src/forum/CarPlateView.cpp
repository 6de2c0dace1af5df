/*
 * Shows a brand list with a sliding panel of that brand's clubs over it. Tapping a brand opens the
 * panel and starts a load, whose reply is split into openArray and unOpenArray, the raw entries
 * behind table sections 0 and 1. Rows and taps turn an entry into a CarPlateModel when it is
 * needed. showUnOpen decides whether section 1 has rows, so a change to it or to the lists must be
 * followed by reloadData. Serial numbers tie each reply to its load, so only the latest one may
 * change the lists.
 */
#include "src/forum/CarPlateView.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/Button.h"
#include "kit/ui/Control.h"
#include "kit/ui/Font.h"
#include "kit/ui/Image.h"
#include "kit/ui/Label.h"
#include "src/forum/ClubCountText.h"
#include "src/net/WebService.h"
#include "src/ui/BrandCarInfoCell.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr const char* kOpenClubCell = "carPlateOpenCell";
constexpr const char* kUnopenClubCell = "carPlateUnopenCell";
const kit::Color kClubLine = kit::Color::rgb(230, 230, 230);
const kit::Color kClubHeaderBackground = kit::Color::rgb(245, 245, 245);

}  // namespace

// Building is a separate step because shared_from_this cannot be used in the constructor, before a
// shared_ptr owns the view. Create the view through here, or it has no subviews.
std::shared_ptr<CarPlateView> CarPlateView::initWithFrame(const kit::Rect& frame) {
    auto view = std::make_shared<CarPlateView>(frame);
    view->build();
    return view;
}

double CarPlateView::panelWidth() const { return kit::Screen::main().width - kPanelLeft; }

void CarPlateView::build() {
    auto self = std::static_pointer_cast<CarPlateView>(shared_from_this());
    const double W = kit::Screen::main().width;
    const double H = frame().height;

    carbrand = BrandListView::make(bounds());
    carbrand->delegate = std::static_pointer_cast<BrandListDelegate>(self);
    addSubview(carbrand);

    // The panel starts just past the right edge, at x = W, until showCar slides it in.
    rightTableView = std::make_shared<kit::TableView>(kit::Rect{W, 0, panelWidth(), H});
    rightTableView->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    rightTableView->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    rightTableView->sectionFooterHeight = 0;
    rightTableView->delaysContentTouches = false;
    rightTableView->scrollsToTop = false;
    rightTableView->setTableFooterView(std::make_shared<kit::View>());
    rightTableView->separatorColor = kClubLine;
    rightTableView->layer().shadowColor = kit::Color::lightGray();
    rightTableView->layer().shadowOffset = {0, 0};
    rightTableView->layer().shadowOpacity = 1;
    rightTableView->layer().shadowRadius = 5;
    // The shadow is drawn outside the panel's bounds, so clipping would remove it.
    rightTableView->setClipsToBounds(false);
    rightTableView->registerCell(kOpenClubCell, [] { return std::make_shared<BrandCarInfoCell>(kOpenClubCell); });
    rightTableView->registerCell(kUnopenClubCell, [] {
        return std::make_shared<BrandCarInfoCell>(kUnopenClubCell, kit::TableViewCellStyle::Value1);
    });

    auto pan = std::make_shared<kit::PanGestureRecognizer>();
    // The view owns the table, which holds the recognizer and its handler; a strong reference here
    // would close a cycle and keep the view alive.
    std::weak_ptr<CarPlateView> weak = self;
    pan->addTarget(self, [weak](kit::GestureRecognizer& g) {
        if (auto v = weak.lock()) v->panGes(static_cast<kit::PanGestureRecognizer&>(g));
    });
    pan->delegate = std::static_pointer_cast<kit::GestureRecognizerDelegate>(self);
    rightTableView->addGestureRecognizer(pan);

    // The panel's centre x when fully open, which panGes measures drags against. On a screen 375
    // wide the panel is 315 wide, so this is 157.5 + 60 = 217.5.
    rightCenter = panelWidth() / 2 + kPanelLeft;
    addSubview(rightTableView);

    notCarView = std::make_shared<NoCarView>(kit::Rect{0, 0, panelWidth(), H});
    notCarView->setHintText("暂无车系");
    rightTableView->addSubview(notCarView);
}

// Showing and hiding both pass through here, so the delegate hears of each. It may be told false
// several times in a row, since showCar also runs during drags.
void CarPlateView::setPanelHidden(bool hidden) {
    rightTableView->hidden = hidden;
    if (auto d = delegate.lock()) d->carPlatePanelHiddenSet(hidden);
}

void CarPlateView::didSelectedBrandID(const std::string& brandId) {
    showCar();
    loadBrandAllCarWithBiz_id(brandId);
}

// Loads one brand's clubs. Asking for the brand already shown keeps its rows on the panel until
// the reply; another brand empties them first.
void CarPlateView::loadBrandAllCarWithBiz_id(const std::string& brandId) {
    showUnOpen = true;
    // Another brand's clubs never stay on the panel while this one loads.
    if (brandId != shownBrand_) {
        openArray.clear();
        unOpenArray.clear();
        shownBrand_ = brandId;
        rightTableView->reloadData();
    }
    // Each load takes the next number and its callbacks carry it. If brand A is load 1 and B is
    // load 2, a late reply for A finds loadSerial_ at 2 and is dropped.
    const std::uint64_t serial = ++loadSerial_;
    std::weak_ptr<CarPlateView> weak = weakSelf<CarPlateView>(this);
    WebService::getCarFriendListWithBrandID(
        kit::Value(brandId).integerValue(),
        [weak, serial](kit::Value reply, kit::Value) {
            auto self = weak.lock();
            if (!self || serial != self->loadSerial_) return;
            // Set before the status check, so a refused load also ends isLoading.
            self->answeredSerial_ = serial;
            // A refused load leaves the lists as they are.
            if (std::as_const(reply)["result"]["status"].integerValue() == 0) return;
            self->openArray.clear();
            self->unOpenArray.clear();
            const kit::Value& clubs = std::as_const(reply)["carClubs"];
            if (clubs.isArray()) {
                for (const kit::Value& club : clubs.arr()) {
                    // Status 1 goes to the open list; any other value, or one that does not read
                    // as 1, goes to the unopened list.
                    if (!club.isDict()) continue;
                    (CarPlateModel::isOpenStatus(club["status"]) ? self->openArray : self->unOpenArray).push_back(club);
                }
            }
            // With open clubs to show, the unopened section starts folded; without them it is not
            // folded here, so the panel need not look empty.
            if (!self->openArray.empty()) self->showUnOpen = false;
            self->rightTableView->reloadData();
            self->rightTableView->setContentOffset({0, 0});
        },
        [weak, serial](const kit::HttpError&) {
            auto self = weak.lock();
            if (!self || serial != self->loadSerial_) return;
            self->answeredSerial_ = serial;
            self->rightTableView->reloadData();
        });
}

void CarPlateView::showCar() {
    setPanelHidden(false);
    const double W = kit::Screen::main().width;
    const double H = frame().height;
    auto panel = rightTableView;
    kit::View::animate(kSlideSeconds, [panel, W, H] { panel->setFrame({kPanelLeft, 0, W - kPanelLeft, H}); });
}

// Slides the panel out and marks it hidden only when the animation ends; hiding it earlier would
// make the slide invisible. The stop 10 points past the edge leaves room for the shadow, whose
// radius is 5.
void CarPlateView::hideCar() {
    const double W = kit::Screen::main().width;
    const double H = frame().height;
    auto panel = rightTableView;
    std::weak_ptr<CarPlateView> weak = weakSelf<CarPlateView>(this);
    kit::View::animate(
        kSlideSeconds, [panel, W, H] { panel->setFrame({W + 10, 0, W - kPanelLeft, H}); },
        [weak](bool) {
            if (auto self = weak.lock()) self->setPanelHidden(true);
        });
}

void CarPlateView::hideCarAtOnce() {
    const double W = kit::Screen::main().width;
    rightTableView->setFrame({W + 10, 0, W - kPanelLeft, frame().height});
    setPanelHidden(true);
}

// Moves the panel with the finger but never left of its open position: a step that would pass
// rightCenter runs showCar, which puts it back in place.
void CarPlateView::panGes(kit::PanGestureRecognizer& pan) {
    const double dx = pan.translationInView(rightTableView.get()).x;
    const kit::Point centre = rightTableView->center();
    if (rightCenter > centre.x + dx) {
        showCar();
    } else {
        rightTableView->setCenter({centre.x + dx, centre.y});
    }
    // Zeroing the translation makes the next dx the movement since this event. Otherwise the whole
    // drag so far would be added to the centre each time and the panel would outrun the finger.
    pan.setTranslation({0, 0}, rightTableView.get());
    if (pan.state() == kit::GestureRecognizer::State::Ended) {
        if (rightTableView->center().x + dx >= rightCenter + kHideDistance) {
            hideCar();
        } else {
            showCar();
        }
    }
}

// The pan begins only when the movement is more horizontal than vertical, which leaves vertical
// drags to the table's scrolling. An exact diagonal does not start it; other recognizers are let
// through.
bool CarPlateView::shouldBegin(kit::GestureRecognizer& recognizer) {
    auto* pan = dynamic_cast<kit::PanGestureRecognizer*>(&recognizer);
    if (!pan) return true;
    const kit::Point t = pan->translationInView(rightTableView.get());
    return std::fabs(t.x) > std::fabs(t.y);
}

// Folds or unfolds the unopened section. The reload comes before the scroll because row 0 of
// section 1 exists only once the table has counted the unfolded rows.
void CarPlateView::more() {
    showUnOpen = !showUnOpen;
    rightTableView->reloadData();
    if (showUnOpen && !unOpenArray.empty()) {
        rightTableView->scrollToRow({1, 0}, kit::TableView::ScrollPosition::Top, true);
    }
}

int CarPlateView::numberOfSections(kit::TableView&) {
    // The "no cars" note is updated as the table asks for its sections, so a reload after a list
    // change is enough to show or hide it.
    notCarView->hidden = !openArray.empty() || !unOpenArray.empty();
    return 2;
}

int CarPlateView::numberOfRows(kit::TableView&, int section) {
    if (section == 0) return int(openArray.size());
    // Folding only reports no rows; unOpenArray stays full, so the header can still show its
    // count.
    return showUnOpen ? int(unOpenArray.size()) : 0;
}

std::shared_ptr<kit::TableViewCell> CarPlateView::cellForRow(kit::TableView& table, const kit::IndexPath& ip) {
    if (ip.section == 0) {
        auto cell = std::static_pointer_cast<BrandCarInfoCell>(table.dequeueReusableCell(kOpenClubCell, ip));
        const CarPlateModel model = CarPlateModel::initWithData(openArray.at(std::size_t(ip.row)));
        kit::ImageLoader::shared().setImage(cell->carImg, model.icon, kit::Image::named("co_pic_default"));
        cell->carImg->layer().cornerRadius = 3;
        cell->carImg->setClipsToBounds(true);
        cell->carName->setText(model.name);
        cell->carPrice->setText("成员：" + std::to_string(model.number));
        return cell;
    }
    auto cell = table.dequeueReusableCell(kUnopenClubCell, ip);
    const CarPlateModel model = CarPlateModel::initWithData(unOpenArray.at(std::size_t(ip.row)));
    cell->textLabel()->font = kit::Font::system(14);
    cell->textLabel()->setText(model.name);
    cell->detailTextLabel()->setAttributedText(clubCountText("还差", model.cheersLeft(), "人", 14));
    return cell;
}

std::optional<double> CarPlateView::heightForRow(kit::TableView&, const kit::IndexPath& ip) {
    return ip.section == 0 ? 90.0 : 44.0;
}

std::optional<double> CarPlateView::heightForHeader(kit::TableView&, int section) {
    if (section == 0) return 0.00001;
    // These heights match the views made in viewForHeader: a 0.5 point line when no club is
    // waiting, else the 40 point bar. Change both together.
    return unOpenArray.empty() ? 0.5 : 40.0;
}

std::optional<double> CarPlateView::heightForFooter(kit::TableView&, int) { return 0.0; }

std::shared_ptr<kit::View> CarPlateView::viewForHeader(kit::TableView&, int section) {
    if (section == 0) return nullptr;
    const double W = kit::Screen::main().width;
    if (unOpenArray.empty()) {
        auto line = std::make_shared<kit::View>(kit::Rect{0, 0, W - kPanelLeft, 0.5});
        // With both lists empty the line is white instead of grey.
        line->backgroundColor = openArray.empty() ? kit::Color::white() : kClubLine;
        return line;
    }
    auto header = std::make_shared<kit::View>(kit::Rect{0, 0, W - kPanelLeft, 40});
    header->backgroundColor = kClubHeaderBackground;
    auto label = std::make_shared<kit::Label>(kit::Rect{15, 0, W - 80, 40});
    label->font = kit::Font::system(13);
    label->setText("待开通车友会(" + std::to_string(unOpenArray.size()) + ")");
    header->addSubview(label);
    // The button covers the whole bar, so a tap anywhere on it folds or unfolds the section.
    auto button = std::make_shared<kit::Button>(kit::Rect{0, 0, W - kPanelLeft, 40});
    std::weak_ptr<CarPlateView> weak = weakSelf<CarPlateView>(this);
    button->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->more();
    });
    header->addSubview(button);
    morePlateImage = std::make_shared<kit::ImageView>(kit::Rect{W - 80, 17, 10, 6});
    morePlateImage->image = kit::Image::named("di_live_definition_status", {10, 6});
    // The header is made anew on each request, so the arrow takes its direction from showUnOpen:
    // half a turn when unfolded.
    if (showUnOpen) morePlateImage->setTransform(kit::AffineTransform::rotation(std::numbers::pi));
    header->addSubview(morePlateImage);
    return header;
}

void CarPlateView::didSelectRow(kit::TableView& table, const kit::IndexPath& ip) {
    table.deselectRow(ip, true);
    const bool open = ip.section == 0;
    const std::vector<kit::Value>& list = open ? openArray : unOpenArray;
    // A row outside the current list is ignored, as the lists can be replaced while a load
    // completes.
    if (ip.row < 0 || std::size_t(ip.row) >= list.size()) return;
    const CarPlateModel model = CarPlateModel::initWithData(list[std::size_t(ip.row)]);
    if (auto d = delegate.lock()) d->didSelectedModel(model, open);
}

}  // namespace client
