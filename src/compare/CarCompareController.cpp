/*
 * Shows car models side by side: parameter names on the left, one column per model on the right
 * and the column heads on top. A request fills the shared data object, and refreshViews() then
 * rebuilds the heads, reloads both tables and sets the scrollable widths. Four scroll views share
 * this controller as delegate and copy their offsets to each other, so names, values and heads
 * stay aligned. With compareType 1 the models come from carIDs and can be added to; otherwise a
 * whole series is loaded. Rotation lays out the same views again without a new request.
 */
#include "src/compare/CarCompareController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kit/foundation/Log.h"
#include "kit/foundation/Screen.h"
#include "kit/services/Analytics.h"
#include "kit/ui/Application.h"
#include "kit/ui/Image.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Toast.h"
#include "src/compare/CarCompareTitleCell.h"
#include "src/net/CarRequest.h"
#include "src/session/CollectionData.h"
#include "src/session/LoginGate.h"
#include "src/ui/ColorExtensions.h"
#include "src/ui/ScreenRouter.h"

namespace client {

namespace {

// Read on each call and not kept, because the layout code runs again after a rotation, when width
// and height differ.
double screenW() { return kit::Screen::main().width; }
double screenH() { return kit::Screen::main().height; }

const kit::Color kPanel = kit::Color::rgb(245, 245, 245);
const kit::Color kSelectedOrange = kit::Color::rgb(255, 130, 0);
const kit::Color kTint = kit::Color::rgb(255, 248, 229);

std::shared_ptr<kit::Button> pictureButton(const kit::Rect& frame, const char* picture) {
    auto button = std::make_shared<kit::Button>(frame);
    button->setImage(kit::Image::named(picture, {frame.width, frame.height}));
    return button;
}

// The icon spans x 4 to 16 and the text starts at 18, and 18 + 57 fills the toggle's width of 75.
std::shared_ptr<ZanButton> modeToggle(double y, const std::string& title) {
    auto toggle = std::make_shared<ZanButton>(kit::Rect(0, y, 75, 30), 2, false);
    toggle->number->setFrame({18, 0, 57, 30});
    toggle->number->font = kit::Font::system(13);
    toggle->number->setText(title);
    toggle->zanImage->setFrame({4, 9, 12, 12});
    return toggle;
}

// Goes by the status bar, the same source orientationChanged() uses, so both agree on which layout
// applies.
bool landscapeNow() { return kit::DeviceOrientation::isLandscape(kit::DeviceOrientation::statusBarOrientation()); }

}  // namespace

// shared_from_this() needs the controller to be owned by a shared_ptr already, so this can't be
// used from a constructor.
std::shared_ptr<CarCompareController> CarCompareController::self() {
    return std::dynamic_pointer_cast<CarCompareController>(shared_from_this());
}

void CarCompareController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // The observer is stored in a member of this object, so a strong pointer in its callback could
    // keep the controller alive through itself.
    std::weak_ptr<CarCompareController> weak = self();
    orientationObserver_ = kit::NotificationCenter::defaultCenter().addObserver(
        kit::kStatusBarOrientationDidChange, [weak](const kit::Notification&) {
            if (auto s = weak.lock()) s->orientationChanged();
        });

    orientationBtn = std::make_shared<kit::Button>(kit::Rect(screenW() - 62, 20, 62, 44));
    orientationBtn->setImage(kit::Image::named("car_ic_change", {23, 20}));
    orientationBtn->imageEdgeInsets = {12, 26, 12, 13};
    orientationBtn->accessibilityIdentifier = "compare_rotate";
    orientationBtn->addTarget(self(), kit::ControlEvent::TouchUpInside, [this] { orientationClicked(); });
    navigationView->addSubview(orientationBtn);

    setTitle(compareType == 0 ? carSeriesName : "车型对比");
    // Has to come before initTopView(), which calls setModeLooks() and reads this flag to colour
    // the two toggles.
    data.showAll = true;

    // Holds the heads and both tables, so startLoading() can hide them in one step while the
    // navigation bar and the spinner, which lie outside it, stay visible.
    backView = std::make_shared<kit::View>(view()->bounds());
    view()->insertSubviewBelow(backView, navigationView);
    // The order sets the stacking: the value area is added after the name table and covers
    // everything right of the name column. All three must exist before clickRefresh(), since a
    // reply writes to each of them.
    initTopView();
    initTitleView();
    initContentView();

    activityView = std::make_shared<kit::ActivityIndicator>(kit::ActivityIndicator::Style::Gray);
    view()->addSubview(activityView);
    activityView->setCenter({screenW() / 2, screenH() / 2});
    clickRefresh();
}

// Begins the page visit that viewDidDisappear() ends; both must pass the same page name for the
// pair to match.
void CarCompareController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    kit::Analytics::pageBegin(kPageName);
}

void CarCompareController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    kit::Analytics::pageEnd(kPageName);
}

void CarCompareController::initTopView() {
    const double w = screenW();
    topView = std::make_shared<kit::View>(kit::Rect(0, 74, w, kHeadHeight));
    backView->addSubview(topView);
    auto corner = std::make_shared<kit::View>(kit::Rect(0, 0, kNameWidth, kHeadHeight));
    corner->backgroundColor = kit::Color::rgb(227, 227, 227);
    topView->addSubview(corner);

    allCompareBtn = modeToggle(32.5, "全部参数");
    allCompareBtn->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>(
        [weak = std::weak_ptr<CarCompareController>(self())](kit::GestureRecognizer&) {
            if (auto s = weak.lock()) s->allCompareAction();
        }));
    topView->addSubview(allCompareBtn);
    difCompareBtn = modeToggle(62.5, "显示不同");
    difCompareBtn->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>(
        [weak = std::weak_ptr<CarCompareController>(self())](kit::GestureRecognizer&) {
            if (auto s = weak.lock()) s->difCompareAction();
        }));
    topView->addSubview(difCompareBtn);
    // Needs both toggles, so it can't move above the creation of the second one.
    setModeLooks();

    carHeadScroll = std::make_shared<kit::ScrollView>(kit::Rect(kNameWidth, 0, w - kNameWidth, kHeadHeight));
    carHeadScroll->showsHorizontalScrollIndicator = false;
    carHeadScroll->bounces = false;
    // The width stays 0 until refreshViews() knows how many columns there are.
    carHeadScroll->setContentSize({0, kHeadHeight});
    // The heads use the same delegate as the tables, so their scrolling also reaches
    // scrollViewDidScroll().
    carHeadScroll->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self()));
    topView->addSubview(carHeadScroll);
}

void CarCompareController::initTitleView() {
    const double w = screenW();
    const double h = screenH();
    // Spans the full width although only the name column stays uncovered. The top of 209 is 74 +
    // 135, directly below the heads; layoutLandscape() keeps the same distance of 135 from a top
    // of 0.
    titleTable = std::make_shared<kit::TableView>(kit::Rect(0, 209, w, h - 209));
    titleTable->backgroundColor = kPanel;
    titleTable->separatorStyle = kit::TableView::SeparatorStyle::None;
    titleTable->accessibilityIdentifier = "compare_names";
    // cellForRow() casts the dequeued cell to this class without a check, so both tables must
    // register it under the same identifier.
    titleTable->registerCellClass<CarCompareTitleCell>("cell");
    titleTable->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self()));
    titleTable->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self()));
    backView->addSubview(titleTable);
}

void CarCompareController::initContentView() {
    const double w = screenW();
    const double h = screenH();
    // Sideways and vertical scrolling are split: this view moves across the columns, while the
    // table inside it is as wide as all columns and moves only through the rows.
    contentScroll = std::make_shared<kit::ScrollView>(kit::Rect(kNameWidth, 209, w - kNameWidth, h - 209));
    contentScroll->backgroundColor = kPanel;
    contentScroll->showsHorizontalScrollIndicator = false;
    contentScroll->bounces = false;
    contentScroll->accessibilityIdentifier = "compare_values";
    contentScroll->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self()));
    contentScroll->setContentSize({0, h - 209});
    backView->addSubview(contentScroll);

    // Has no width until refreshViews() gives it the width of all columns.
    contentTable = std::make_shared<kit::TableView>(kit::Rect(0, 0, 0, h - 209));
    contentTable->backgroundColor = kPanel;
    contentTable->separatorStyle = kit::TableView::SeparatorStyle::None;
    contentTable->registerCellClass<CarCompareTitleCell>("cell");
    contentTable->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self()));
    contentTable->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self()));
    contentScroll->addSubview(contentTable);
}

// Runs on every reply but builds the buttons once, guarded by leftGoBtn. Until the first reply all
// three are null, which is why the scrolling and layout code checks them before use.
void CarCompareController::initOtherView() {
    if (leftGoBtn) return;
    const double w = screenW();
    const double h = screenH();
    auto me = self();
    leftGoBtn = pictureButton({kNameWidth, 0, 32, 32}, "car_swipe_left");
    // The table starts at its left edge, so there is nothing to go back to yet.
    leftGoBtn->hidden = true;
    leftGoBtn->accessibilityIdentifier = "compare_left";
    leftGoBtn->addTarget(me, kit::ControlEvent::TouchUpInside, [this] { leftGoAction(); });
    view()->addSubview(leftGoBtn);
    rightGoBtn = pictureButton({w - 32, 0, 32, 32}, "car_swipe_right");
    rightGoBtn->accessibilityIdentifier = "compare_right";
    rightGoBtn->addTarget(me, kit::ControlEvent::TouchUpInside, [this] { rightGoAction(); });
    view()->addSubview(rightGoBtn);
    // The arrows were created with y 0; this gives them their real height on the screen.
    placeArrows();
    toTopBtn = pictureButton({w - 45, h - 52, 32, 32}, "car_backtotop");
    toTopBtn->hidden = true;
    toTopBtn->accessibilityIdentifier = "compare_top";
    toTopBtn->addTarget(me, kit::ControlEvent::TouchUpInside, [this] { toTopAction(); });
    view()->addSubview(toTopBtn);
}

void CarCompareController::placeArrows() {
    if (!leftGoBtn) return;
    const kit::Rect table = titleTable->frame();
    // Centres a 32 high arrow on the value area. With a table top of 209 and a height of 458, y is
    // 229 - 16 + 209 = 422, and the arrow's middle lies at 438, halfway down the table.
    const double y = contentScroll->frame().height / 2 - 16 + table.y;
    leftGoBtn->setFrame({kNameWidth, y, 32, 32});
    rightGoBtn->setFrame({screenW() - 32, y, 32, 32});
}

// Builds the notice on the first failure and reuses it afterwards. A tap runs clickRefresh(),
// whose startLoading() hides it again.
void CarCompareController::showNoNetwork() {
    if (!noNetView) {
        noNetView = NoDataView::initWithFrame({0, 64, screenW(), screenH() - 64}, view(), "当前网络不可用，请检查");
        noNetView->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>(
            [weak = std::weak_ptr<CarCompareController>(self())](kit::GestureRecognizer&) {
                if (auto s = weak.lock()) s->clickRefresh();
            }));
        // The notice may be created while already in landscape, so it takes the frame
        // layoutLandscape() would give it. Both frames end at the bottom of the screen: -130 + (h
        // + 130) = h, as 64 + (h - 64) = h.
        if (landscapeNow()) noNetView->setFrame({0, -130, screenW(), screenH() + 130});
    }
    noNetView->showNoNetworkView();
    noNetView->clickToRefresh();
    if (noNetView->freshLabel) noNetView->freshLabel->hidden = false;
    noNetView->hidden = false;
}

// ---- Loading ----

void CarCompareController::clickRefresh() {
    if (compareType == 1) {
        requestCarData();
    } else {
        requestSeriesData();
    }
}

// Whoever calls this must stop the spinner on both outcomes. The tables are shown again only by
// replyArrived(), so after a network error they stay hidden behind the notice.
void CarCompareController::startLoading() {
    if (noNetView) noNetView->hidden = true;
    backView->hidden = true;
    activityView->startAnimating();
}

void CarCompareController::requestCarData() {
    startLoading();
    // Captured when the request is sent and handed to replyArrived(), which uses it to decide
    // whether the add column accepts touches.
    const bool landscapeAtSend = landscapeNow();
    std::weak_ptr<CarCompareController> weak = self();
    CarRequest::getcarInfoWithCarIDs(
        carIDs,
        [weak, landscapeAtSend](kit::Value reply, kit::Value) {
            if (auto s = weak.lock()) s->replyArrived(reply, "model_params", landscapeAtSend);
        },
        [weak](const kit::HttpError&) {
            if (auto s = weak.lock()) {
                s->activityView->stopAnimating();
                s->showNoNetwork();
            }
        });
}

void CarCompareController::requestSeriesData() {
    startLoading();
    std::weak_ptr<CarCompareController> weak = self();
    CarRequest::getcarInfoWithOp_type(
        5, kit::Value(carSeriesID).integerValue(),
        [weak](kit::Value reply, kit::Value) {
            // The last argument has no effect on this path: replyArrived() returns before reading
            // it unless compareType is 1.
            if (auto s = weak.lock()) s->replyArrived(reply, "datas", false);
        },
        [weak](const kit::HttpError&) {
            if (auto s = weak.lock()) {
                s->activityView->stopAnimating();
                s->showNoNetwork();
            }
        });
}

// Common end of both requests; listKey names the part of the reply that holds the models. A reply
// whose status is not 1 still brings back the tables and builds the arrows, but leaves the data as
// it was.
void CarCompareController::replyArrived(const kit::Value& reply, const char* listKey, bool landscapeAtSend) {
    backView->hidden = false;
    activityView->stopAnimating();
    initOtherView();
    if (reply.get("result").get("status").intValue() != 1) return;
    data.load(reply[listKey]);
    refreshViews();
    if (compareType != 1) return;
    // Must follow refreshViews(), because the add column is first created there and
    // setAddColumnEnabled() does nothing without it.
    setAddColumnEnabled(!landscapeAtSend && data.modelCount() < kMaxModels);
    // A reload can change the columns, so the view returns to the first model and first row. The
    // heads and names follow through scrollViewDidScroll().
    contentScroll->setContentOffset({0, 0});
    contentTable->setContentOffset({0, 0});
}

void CarCompareController::proceedData() {
    data.proceedData();
    refreshViews();
}

// Brings every view in line with the data after the set of models has changed. The heads, the
// inner table and both scroll areas take the same content width; if one differed, the columns
// would no longer line up while scrolling.
void CarCompareController::refreshViews() {
    resetHeadData();
    reloadTables();
    const double width = contentWidth();
    const double height = titleTable->frame().height;
    carHeadScroll->setContentSize({width, kHeadHeight});
    contentTable->setFrame({0, 0, width, height});
    contentScroll->setContentSize({width, height});
    // With one model or none there is no further column to go to. The arrow is only hidden here;
    // showing it again is left to scrolling.
    if (rightGoBtn && data.modelCount() <= 1) rightGoBtn->hidden = true;
}

// Both tables take their sections and rows from the same data and copy each other's offset, so
// reloading just one would pair names with the wrong values.
void CarCompareController::reloadTables() {
    titleTable->reloadData();
    contentTable->reloadData();
}

// ---- Column heads and the add column ----

void CarCompareController::resetHeadData() {
    // This is a copy of the list, so removing heads inside the loop doesn't disturb the iteration.
    auto heads = carHeadScroll->subviews();
    for (auto& v : heads) {
        // The add column is also a head view but is kept and moved, while model heads are rebuilt.
        // The cast leaves other subviews of the scroll view alone.
        if (v != addCarsView_ && dynamic_cast<CarCompareHeadView*>(v.get())) v->removeFromSuperview();
    }
    std::weak_ptr<CarCompareController> weak = self();
    const std::size_t n = data.modelCount();
    for (std::size_t i = 0; i < n; ++i) {
        const kit::Value& model = data.dataArray.at(i);
        auto head = std::make_shared<CarCompareHeadView>(kit::Rect(kColumnWidth * double(i), 0, kColumnWidth, kHeadHeight));
        head->contentLabel->setText(model.get("name").stringValue());
        head->carID = model.get("id").integerValue();
        // The button belongs to the head, so its callback holds the head weakly; a strong pointer
        // would form a cycle and keep removed heads alive.
        std::weak_ptr<CarCompareHeadView> weakHead = head;
        head->collectBtn->addTarget(head, kit::ControlEvent::TouchUpInside, [weak, weakHead] {
            auto s = weak.lock();
            if (auto h = weakHead.lock(); s && h) s->collect(h);
        });
        head->askBtn->addTarget(head, kit::ControlEvent::TouchUpInside, [weak, weakHead] {
            auto s = weak.lock();
            if (auto h = weakHead.lock(); s && h) s->ask(h);
        });
        // The tag carries the column index: column 2 gets kCloseTagBase + 2, and deleteModel()
        // subtracts the base again. After a removal the heads are rebuilt, so the tags match the
        // new positions.
        head->closeBtn->tag = kCloseTagBase + int(i);
        head->closeBtn->addTarget(head, kit::ControlEvent::TouchUpInside, [weak, tag = head->closeBtn->tag] {
            if (auto s = weak.lock()) s->deleteModel(tag);
        });
        // The collected state comes from the local store, so a rebuilt head shows it without a
        // request.
        head->hasCollected = CollectionData::hasCollectCar(std::to_string(head->carID));
        head->collectBtn->setSelected(head->hasCollected);
        carHeadScroll->addSubview(head);
    }
    // Places the add column right after the last model: with 3 models it starts at 3 *
    // kColumnWidth.
    addCarsView()->setFrame({kColumnWidth * double(n), 0, kColumnWidth, kHeadHeight});
}

// Created on first use and kept for the life of the controller, since resetHeadData() skips it
// when clearing the heads.
const std::shared_ptr<CarCompareHeadView>& CarCompareController::addCarsView() {
    if (addCarsView_) return addCarsView_;
    const double n = double(data.modelCount());
    addCarsView_ = std::make_shared<CarCompareHeadView>(kit::Rect(kColumnWidth * n, 0, kColumnWidth, kHeadHeight), false);
    auto& add = addCarsView_->collectBtn;
    add->backgroundColor = kit::Color::white();
    // Centres the 59 by 37 picture on the point (50, 62.5), which gives x 20.5 and y 44.
    add->setFrame({50 - 59.0 / 2, 62.5 - 37.0 / 2, 59, 37});
    add->setTitle("");
    add->setTitle("", kit::ControlState::Selected);
    // Touches stay off until setAddColumnEnabled() allows them, so the column can't be used before
    // a reply has been handled.
    add->userInteractionEnabled = false;
    add->accessibilityIdentifier = "compare_add";
    if (compareType == 1) {
        add->setImage(kit::Image::named("car_compare_add", {59, 37}));
        add->addTarget(self(), kit::ControlEvent::TouchUpInside, [this] { addCompareCar(); });
    } else {
        add->setImage(kit::Image::named("car_compare_no_add", {59, 37}));
    }
    addCarsView_->closeBtn->hidden = true;
    carHeadScroll->addSubview(addCarsView_);
    return addCarsView_;
}

// Switches picture and touch together so the look matches what a tap does. Calls made before the
// first data, for example from a rotation, end at the check and change nothing.
void CarCompareController::setAddColumnEnabled(bool enabled) {
    if (compareType != 1 || !addCarsView_) return;
    auto& add = addCarsView_->collectBtn;
    add->setImage(kit::Image::named(enabled ? "car_compare_add" : "car_compare_no_add", {59, 37}));
    add->userInteractionEnabled = enabled;
}

// ---- Modes ----

void CarCompareController::setModeLooks() {
    const bool all = data.showAll;
    allCompareBtn->number->textColor = all ? kSelectedOrange : kit::Color::black();
    allCompareBtn->zanImage->image =
        kit::Image::named(all ? "car_preference_selected" : "car_preference_unselected", {12, 12});
    difCompareBtn->number->textColor = all ? kit::Color::black() : kSelectedOrange;
    difCompareBtn->zanImage->image =
        kit::Image::named(all ? "car_preference_unselected" : "car_preference_selected", {12, 12});
}

// A false from the data ends the action with toggles and tables untouched. On true only the rows
// are reloaded; heads and widths stay, unlike in refreshViews().
void CarCompareController::allCompareAction() {
    if (!data.allCompareAction()) return;
    setModeLooks();
    reloadTables();
}

void CarCompareController::difCompareAction() {
    if (!data.difCompareAction()) return;
    setModeLooks();
    reloadTables();
}

void CarCompareController::deleteModel(int tag) {
    const int index = tag - kCloseTagBase;
    // A negative index cast to an unsigned type would become a huge number, so it is replaced by
    // the model count, one past the last valid index.
    const std::size_t at = index < 0 ? data.modelCount() : std::size_t(index);
    // The id has to be read before removeModel() takes the model away. The const access avoids the
    // writing lookup, which could add an entry to the list for an index that isn't there.
    const std::string id = std::as_const(data.dataArray).at(at).get("id").stringValue();
    switch (data.removeModel(at)) {
        case CarCompareData::Removal::LastModel: kit::ProgressHUD::showErrorWithStatus("您不能再删了"); return;
        case CarCompareData::Removal::OutOfRange: return;
        case CarCompareData::Removal::Removed: break;
    }
    // carIDs feeds the next request, so the id must go from here too or a refresh would bring the
    // model back. Ids are compared as text, and every entry equal to the removed one goes.
    auto& ids = carIDs.arr();
    ids.erase(std::remove_if(ids.begin(), ids.end(), [&](const kit::Value& v) { return v.stringValue() == id; }),
              ids.end());
    refreshViews();
    // A removal can bring the count below kMaxModels, which opens the add column again, though not
    // in landscape.
    if (compareType == 1) setAddColumnEnabled(!landscapeNow() && data.modelCount() < kMaxModels);
}

// ---- Adding, collecting, asking ----

void CarCompareController::addCompareCar() {
    auto nav = navigationController();
    if (!nav) return;
    auto list = ScreenRouter::push(*nav, "compareList", "添加更多对比车型", kit::Value{{"carIDs", carIDs}});
    if (auto opening = std::dynamic_pointer_cast<CompareListOpening>(list)) {
        opening->setDelegate(std::static_pointer_cast<popCarIdDelegate>(self()));
    }
}

// Appends the ids as text to those already compared and loads the whole list anew, so old and new
// models arrive in one reply.
bool CarCompareController::popCarIDWithArr(const kit::Value& ids) {
    for (const kit::Value& id : ids.arr()) carIDs.push(kit::Value(id.stringValue()));
    clickRefresh();
    return true;
}

// Toggles the collected state of one head. Button, local store and flag change only after the
// server answers with status 1, so a refused or failed request leaves all three as they were.
void CarCompareController::collect(const std::shared_ptr<CarCompareHeadView>& head) {
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    auto button = head->collectBtn;
    // Blocks a second tap while the request runs; done() lifts the block on success and on failure
    // alike.
    button->userInteractionEnabled = false;
    const std::string idText = std::to_string(head->carID);
    std::weak_ptr<CarCompareHeadView> weakHead = head;
    // Returns null when the head has been replaced in the meantime, for instance by a refresh, and
    // the callers then stop.
    auto done = [weakHead]() -> std::shared_ptr<CarCompareHeadView> {
        auto h = weakHead.lock();
        if (h) h->collectBtn->userInteractionEnabled = true;
        return h;
    };
    auto failed = [done](const kit::HttpError&) { done(); };
    if (head->hasCollected) {
        CarRequest::deleteCollectWithOp_type(
            8, kit::Value::array({idText}),
            [done, idText](kit::Value, kit::Value status) {
                auto h = done();
                if (!h || status.intValue() != 1) return;
                h->collectBtn->setSelected(false);
                CollectionData::removeCarCollect({idText});
                h->hasCollected = false;
            },
            failed);
    } else {
        CarRequest::carCollectWithOp_type(
            2, head->carID,
            [done, idText](kit::Value, kit::Value status) {
                auto h = done();
                if (!h || status.intValue() != 1) return;
                h->collectBtn->setSelected(true);
                CollectionData::collectCarID(idText);
                h->hasCollected = true;
            },
            failed);
    }
}

void CarCompareController::ask(const std::shared_ptr<CarCompareHeadView>& head) {
    // Comes before the login check, so a login page or the compose screen opens after the switch
    // to portrait has been requested.
    if (landscapeNow()) kit::DeviceOrientation::force(kit::InterfaceOrientation::Portrait);
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    auto nav = navigationController();
    if (!nav) return;
    kit::Value choice{{"type", 2}, {"name", head->contentLabel->text()}, {"id", std::to_string(head->carID)}};
    ScreenRouter::push(*nav, "postCompose", "发帖", kit::Value{{"carChooseData", choice}});
}

// ---- Report ----

const std::shared_ptr<CarDiffrentParaView>& CarCompareController::diffParaView() {
    if (!diffParaView_) {
        diffParaView_ = std::make_shared<CarDiffrentParaView>(view()->bounds());
        diffParaView_->delegate = std::static_pointer_cast<CarDiffrentParaViewDelegate>(self());
        diffParaView_->hidden = true;
        view()->addSubview(diffParaView_);
    }
    return diffParaView_;
}

void CarCompareController::selectedAction(kit::GestureRecognizer& press) {
    // A long press reports several states as it goes on; reacting only to the first opens the
    // panel once per press.
    if (press.state() != kit::GestureRecognizer::State::Began) return;
    auto* cell = dynamic_cast<kit::TableViewCell*>(press.view());
    if (!cell) return;
    const double x = press.locationInView(cell).x;
    // The cell may no longer belong to a visible row, in which case there is no position to report
    // on.
    auto position = contentTable->indexPathForCell(*cell);
    if (!position) return;
    // A cell spans all columns, so the column comes from the touch position: a press at 2.5 column
    // widths gives floor(2.5) = 2, the third model.
    showDiffrentParaView(int(std::floor(x / kColumnWidth)), *position);
}

void CarCompareController::showDiffrentParaView(int column, const kit::IndexPath& position) {
    // The blank cell under the add column has the index modelCount(), so pressing it ends here.
    if (column < 0 || std::size_t(column) >= data.modelCount()) return;
    // Read only: the writing lookups would add what a row lacks to the shown list.
    const CarCompareData& shown = data;
    const kit::Value& model = shown.dataArray.at(std::size_t(column));
    // Looks in tempShowArray and not in dataArray, because the position counts the rows now on
    // display. Negative parts are raised to 0 before the cast to an unsigned index.
    const kit::Value& group =
        shown.tempShowArray.at(std::size_t(column))["params"].at(std::size_t(std::max(0, position.section)));
    const std::string para = group.get("configName").stringValue() + " " +
                             group["details"].at(std::size_t(std::max(0, position.row))).get("name").stringValue();
    auto& pop = diffParaView();
    pop->reportCarID = model.get("id").integerValue();
    // Set on every showing, since the screen may have been rotated since the panel was built.
    pop->setFrame(view()->frame());
    pop->centerCard({pop->bounds().width / 2, pop->bounds().height / 2});
    // The arrows and the landscape button are siblings of the panel and may have been added after
    // it, which would leave them on top.
    view()->bringSubviewToFront(pop);
    pop->showCarName(model.get("name").stringValue(), para);
}

// Sends the report for the panel. Both callbacks use diffParaView_ directly, so the panel must
// have been created before this is called. reportPending is cleared on every outcome, but the
// panel closes only on status 1 and otherwise stays open.
void CarCompareController::reportCarID(std::int64_t carID, const std::string& paraName) {
    std::weak_ptr<CarCompareController> weak = self();
    CarRequest::reportCarParaErrorWithCarID(
        carID, paraName,
        [weak](kit::Value, kit::Value status) {
            auto s = weak.lock();
            if (!s) return;
            s->diffParaView_->reportPending = false;
            if (status.intValue() != 1) return;
            s->diffParaView_->dismiss();
            kit::Toast::show("我们稍后会对该参数进行审核修正", 4, 55);
        },
        [weak](const kit::HttpError&) {
            if (auto s = weak.lock()) s->diffParaView_->reportPending = false;
        });
}

// ---- Tables ----

int CarCompareController::numberOfSections(kit::TableView&) { return data.numberOfSections(); }

int CarCompareController::numberOfRows(kit::TableView&, int section) { return data.numberOfRows(section); }

std::shared_ptr<kit::View> CarCompareController::viewForHeader(kit::TableView& table, int section) {
    auto header = std::make_shared<kit::View>(kit::Rect(0, 0, screenW(), kHeaderHeight));
    header->backgroundColor = kit::Color::white();
    // The value table gets a blank header of the same height, so its rows stay level with those of
    // the name table, where the heading is drawn.
    if (&table != titleTable.get()) return header;
    const kit::Color orange = colorWithHexString("#FF8400", 1);
    auto bar = std::make_shared<kit::View>(kit::Rect(0, 0, 3, kHeaderHeight));
    bar->backgroundColor = orange;
    header->addSubview(bar);
    auto label = std::make_shared<kit::Label>(kit::Rect(5, 0, 70, kHeaderHeight));
    label->setText(data.heading(section));
    label->textColor = orange;
    label->font = kit::Font::system(12.5);
    header->addSubview(label);
    return header;
}

std::shared_ptr<kit::TableViewCell> CarCompareController::cellForRow(kit::TableView& table, const kit::IndexPath& ip) {
    auto cell = std::static_pointer_cast<CarCompareTitleCell>(table.dequeueReusableCell("cell", ip));
    if (&table == titleTable.get()) {
        cell->setTitleModel(std::make_shared<CarCompareTitleModel>(data.parameterName(ip.section, ip.row)));
        return cell;
    }
    const std::size_t n = data.modelCount();
    // The columns are clear so that the row colour set on the next line shows through them.
    for (std::size_t k = 0; k < n; ++k) cell->setTitle(data.cellText(ip.section, ip.row, k), k, kit::Color::clear());
    cell->backgroundColor = data.isPlainRow(ip.section, ip.row) ? kit::Color::white() : kTint;
    // Fills the column under the add head. With 3 models the loop writes columns 0 to 2 and this
    // blanks column 3, which in a reused cell may still hold the text of a removed model.
    cell->setTitle("  ", n, kit::Color::white());
    // Reused cells keep their recognizer; adding another each time would run selectedAction()
    // several times for one press.
    if (cell->gestureRecognizers().empty()) {
        cell->addGestureRecognizer(std::make_shared<kit::LongPressGestureRecognizer>(
            [weak = std::weak_ptr<CarCompareController>(self())](kit::GestureRecognizer& press) {
                if (auto s = weak.lock()) s->selectedAction(press);
            }));
    }
    return cell;
}

// ---- Scrolling together and the arrows ----

void CarCompareController::setOffsetIfChanged(kit::ScrollView& scroll, kit::Point offset) {
    const kit::Point now = scroll.contentOffset();
    if (now.x != offset.x || now.y != offset.y) scroll.setContentOffset(offset);
}

// Heads and value area share x, name table and value table share y. Whichever one the user drags,
// its partner is moved to match.
void CarCompareController::scrollViewDidScroll(kit::ScrollView& scroll) {
    if (&scroll == carHeadScroll.get()) {
        setOffsetIfChanged(*contentScroll, {scroll.contentOffset().x, 0});
    } else if (&scroll == titleTable.get()) {
        setOffsetIfChanged(*contentTable, {0, scroll.contentOffset().y});
    } else if (&scroll == contentScroll.get()) {
        const double x = scroll.contentOffset().x;
        setOffsetIfChanged(*carHeadScroll, {x, 0});
        if (leftGoBtn) leftGoBtn->hidden = x == 0;
        // Hides the arrow at the last possible offset: with a content width of 500 and a visible
        // width of 300 that is x = 200. Bouncing is off, so a drag stops at this value.
        if (rightGoBtn) rightGoBtn->hidden = x == scroll.contentSize().width - scroll.frame().width;
    } else if (&scroll == contentTable.get()) {
        setOffsetIfChanged(*titleTable, {0, scroll.contentOffset().y});
        // The button appears only after scrolling more than one table height: with a height of 458
        // it is hidden at 458 and visible at 459.
        if (toTopBtn) toTopBtn->hidden = !(titleTable->contentOffset().y > titleTable->frame().height);
    }
}

void CarCompareController::leftGoAction() {
    const double x = contentScroll->contentOffset().x;
    // Goes to the column before the one at the left edge: from 2.5 column widths to 2 - 1 = 1.
    // Anything below one width goes to 0, which avoids a negative offset.
    const double target = x < kColumnWidth ? 0 : std::trunc(x / kColumnWidth) * kColumnWidth - kColumnWidth;
    contentScroll->setContentOffset({target, 0}, true);
}

void CarCompareController::rightGoAction() {
    const double x = contentScroll->contentOffset().x;
    // Goes to the start of the next column, from 1.5 column widths to 2. A target beyond the last
    // offset is dropped and the view stays where it is.
    const double target = std::trunc(x / kColumnWidth) * kColumnWidth + kColumnWidth;
    if (target <= contentScroll->contentSize().width - contentScroll->frame().width) {
        contentScroll->setContentOffset({target, 0}, true);
    }
}

// Moving the name table is enough, because scrollViewDidScroll() takes the value table along.
void CarCompareController::toTopAction() { titleTable->setContentOffset({0, 0}, true); }

// ---- Orientation ----

void CarCompareController::orientationClicked() {
    kit::DeviceOrientation::force(kit::InterfaceOrientation::LandscapeRight);
    if (compareType == 1) setAddColumnEnabled(false);
}

void CarCompareController::h_orientationClicked() {
    kit::DeviceOrientation::force(kit::InterfaceOrientation::Portrait);
    setAddColumnEnabled(data.modelCount() < kMaxModels);
}

// An orientation that counts as neither portrait nor landscape keeps the present layout.
void CarCompareController::orientationChanged() {
    const auto o = kit::DeviceOrientation::statusBarOrientation();
    if (kit::DeviceOrientation::isPortrait(o)) {
        layoutPortrait();
    } else if (kit::DeviceOrientation::isLandscape(o)) {
        layoutLandscape();
    }
}

void CarCompareController::layoutPortrait() {
    const double w = screenW();
    const double h = screenH();
    // Has no effect before the first data or for a series, as setAddColumnEnabled() checks both.
    setAddColumnEnabled(data.modelCount() < kMaxModels);
    kit::log::printf("竖屏");
    if (auto nav = navigationController()) nav->interactivePopGestureRecognizer()->enabled = true;
    navigationView->hidden = false;
    kit::Application::shared().setStatusBarHidden(false);
    // Only detached from the view; the button is kept and added again at the next turn to
    // landscape.
    if (h_orientationBtn) h_orientationBtn->removeFromSuperview();

    view()->setFrame({0, 0, w, h});
    backView->setFrame(view()->bounds());
    carHeadScroll->setFrame({kNameWidth, 0, w - kNameWidth, kHeadHeight});
    // Must be set before the value area and placeArrows(), which take their top and height from
    // this frame.
    titleTable->setFrame({0, 209, w, h - 209});
    const kit::Rect table = titleTable->frame();
    contentScroll->setFrame({kNameWidth, table.y, w - kNameWidth, table.height});
    topView->setFrame({0, 74, w, kHeadHeight});
    contentTable->setFrame({0, 0, contentWidth(), table.height});
    carHeadScroll->setContentSize({contentWidth(), kHeadHeight});
    contentScroll->setContentSize({contentWidth(), table.height});
    placeArrows();
    if (toTopBtn) toTopBtn->setFrame({w - 40, h - 40, 32, 32});
    if (noNetView) noNetView->setFrame({0, 64, w, h - 64});
    orientationBtn->setFrame({w - 62, 20, 62, 44});
    activityView->setCenter({w / 2, h / 2});
}

// Mirrors layoutPortrait() without the navigation and status bars, so the heads move up from 74 to
// 0 and the tables from 209 to 135. Models can't be added in this orientation.
void CarCompareController::layoutLandscape() {
    const double w = screenW();
    const double h = screenH();
    setAddColumnEnabled(false);
    kit::log::printf("横屏");
    // Turns off the swipe back while the table is in landscape; layoutPortrait() turns it on
    // again.
    if (auto nav = navigationController()) nav->interactivePopGestureRecognizer()->enabled = false;
    navigationView->hidden = true;
    kit::Application::shared().setStatusBarHidden(true);

    view()->setFrame({0, 0, w, h});
    backView->setFrame(view()->bounds());
    carHeadScroll->setFrame({kNameWidth, 0, w - kNameWidth, kHeadHeight});
    titleTable->setFrame({0, 135, w, h - 135});
    const kit::Rect table = titleTable->frame();
    contentScroll->setFrame({kNameWidth, table.y, w - kNameWidth, table.height});
    topView->setFrame({0, 0, w, kHeadHeight});
    contentTable->setFrame({0, 0, contentWidth(), table.height});
    carHeadScroll->setContentSize({contentWidth(), kHeadHeight});
    contentScroll->setContentSize({contentWidth(), table.height});
    // The button is built at the first turn to landscape. Its frame is set and it is added again
    // each time, because layoutPortrait() removes it from the view.
    if (!h_orientationBtn) {
        h_orientationBtn = pictureButton({w - 55, h - 50, 35, 35}, "car_btn_change");
        h_orientationBtn->accessibilityIdentifier = "compare_portrait";
        h_orientationBtn->addTarget(self(), kit::ControlEvent::TouchUpInside, [this] { h_orientationClicked(); });
    }
    h_orientationBtn->setFrame({w - 55, h - 50, 35, 35});
    view()->addSubview(h_orientationBtn);
    // Needs the new frames of the name table and the value area, so it comes after both.
    placeArrows();
    if (toTopBtn) toTopBtn->setFrame({w - 112, h - 47, 32, 32});
    if (noNetView) noNetView->setFrame({0, -130, w, h + 130});
    activityView->setCenter({w / 2, h / 2});
    if (rightGoBtn) rightGoBtn->hidden = contentWidth() <= w;
}

}  // namespace client
