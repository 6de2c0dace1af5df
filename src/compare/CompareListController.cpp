/*
 * Shows the stored compare list in one of two modes: the normal one ticks, deletes and compares
 * models, and add mode hands a single model back to the delegate. Each appearance reloads
 * dataSource from CompareData, and deletions are written back there before the table is reloaded.
 * The ticks live in selectCarArr rather than in the cells, so they survive scrolling and cell
 * reuse. The handlers keep that array, the visible check marks and the select-all button in step.
 * Changes to the list are passed on through tellDelegateOfChange.
 */
#include "src/compare/CompareListController.h"

#include <algorithm>

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Toast.h"
#include "src/compare/CompareAddCell.h"
#include "src/compare/CompareListCell.h"
#include "src/session/CollectionData.h"
#include "src/session/CompareData.h"
#include "src/ui/ColorExtensions.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

double screenW() { return kit::Screen::main().width; }
double screenH() { return kit::Screen::main().height; }

// Matches by id alone, so differences in the other fields of two records do not matter.
bool sameId(const kit::Value& a, const kit::Value& b) { return a.get("id").intValue() == b.get("id").intValue(); }

std::shared_ptr<kit::Button> barButton(const kit::Rect& frame, const std::string& title, const char* image,
                                       const char* hex) {
    auto button = std::make_shared<kit::Button>(frame);
    button->setTitle(title);
    button->setImage(kit::Image::named(image, {18, 18}));
    button->setTitleColor(colorWithHexString(hex, 1));
    button->titleLabel()->font = kit::Font::system(15);
    return button;
}

}  // namespace

void CompareListController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    initView();
}

// Runs once from viewDidLoad, and add mode must be settled by then: the title, the hidden buttons
// and the cell type are all chosen here. The controller must be owned by a shared_ptr for
// shared_from_this to work.
void CompareListController::initView() {
    const double w = screenW();
    const double h = screenH();
    auto self = std::dynamic_pointer_cast<CompareListController>(shared_from_this());
    setTitle(isAddMode() ? "添加更多对比车型" : "对比车型列表");
    view()->backgroundColor = kit::Color::rgb(245, 245, 245);

    editButton = std::make_shared<kit::Button>(kit::Rect(w - 53, 20, 53, 44));
    editButton->setTitle("编辑");
    editButton->setTitle("完成", kit::ControlState::Selected);
    editButton->setTitleColor(kit::Color::white());
    editButton->titleLabel()->font = kit::Font::system(14);
    editButton->addTarget(self, kit::ControlEvent::TouchUpInside, [this] { editClicked(); });
    editButton->hidden = isAddMode();
    navigationView->addSubview(editButton);

    // The 118 is 64 points above the table plus 54 below: on a 667-point screen it is 549 high and
    // ends at 613. The figure is not derived from kBarHeight, so changing the bar means checking
    // this line and the empty view's frame too.
    tableView = std::make_shared<kit::TableView>(kit::Rect(0, 64, w, h - 118));
    tableView->backgroundColor = kit::Color::rgb(245, 245, 245);
    tableView->separatorColor = colorWithHexString("#e6e6e6", 1);
    tableView->setTableFooterView(std::make_shared<kit::View>());
    tableView->delaysContentTouches = false;
    tableView->rowHeight = 90;
    // The mode is copied into the factory. cellForRow casts without a check to the type that
    // isAddMode selects, so the mode must not change once cells are registered.
    tableView->registerCell("cell", [add = isAddMode()]() -> std::shared_ptr<kit::TableViewCell> {
        if (add) return std::make_shared<CompareAddCell>();
        return std::make_shared<CompareListCell>();
    });
    tableView->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    tableView->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    view()->addSubview(tableView);

    // Lies inside the table; numberOfRows shows or hides it.
    notCarView = std::make_shared<NoCarView>(kit::Rect(0, 0, w, h - 118));
    notCarView->setHintText("暂无对比车型，快去添加吧");
    notCarView->hidden = true;
    tableView->addSubview(notCarView);

    buildBars();
}

// Makes two bars for the same place at the bottom. The normal bar starts in view, while the edit
// bar starts just below the screen at alpha 0 until editClicked brings it up.
void CompareListController::buildBars() {
    const double w = screenW();
    const double h = screenH();
    auto self = std::dynamic_pointer_cast<CompareListController>(shared_from_this());

    bottomView = std::make_shared<kit::View>(kit::Rect(0, h - kBarHeight, w, kBarHeight));
    bottomView->backgroundColor = kit::Color::white();
    auto line = std::make_shared<kit::View>(kit::Rect(0, 0, w, 0.5));
    line->backgroundColor = colorWithHexString("#E6E6E6", 1);
    bottomView->addSubview(line);
    // Stands at x = 150, where the add button ends and the compare button begins, so the three
    // positions have to be changed together.
    divider = std::make_shared<kit::View>(kit::Rect(150, 15, 0.5, 24));
    divider->backgroundColor = colorWithHexString("#E6E6E6", 1);
    divider->hidden = isAddMode();
    bottomView->addSubview(divider);
    moreButton = barButton({0, 0, 150, kBarHeight}, " 添加更多", "car_ic_add", "#FF8400");
    moreButton->addTarget(self, kit::ControlEvent::TouchUpInside, [this] { moreClicked(); });
    bottomView->addSubview(moreButton);
    compareButton = barButton({150, 0, w - 150, kBarHeight}, " 去对比", "car_ic_vs", "#FF3737");
    compareButton->addTarget(self, kit::ControlEvent::TouchUpInside, [this] { compareClicked(); });
    compareButton->hidden = isAddMode();
    bottomView->addSubview(compareButton);
    view()->addSubview(bottomView);

    editView = std::make_shared<kit::View>(kit::Rect(0, h, w, kBarHeight));
    editView->backgroundColor = kit::Color::white();
    editView->alpha = 0;
    selectAllBtn = std::make_shared<kit::Button>(kit::Rect(0, 0, 48, kBarHeight));
    selectAllBtn->setImage(kit::Image::named("car_uncheckedmark", {18, 18}));
    selectAllBtn->setImage(kit::Image::named("car_checkedmark", {18, 18}), kit::ControlState::Selected);
    selectAllBtn->setTitleColor(colorWithHexString("#333333", 1));
    selectAllBtn->accessibilityIdentifier = "compare_select_all";
    selectAllBtn->addTarget(self, kit::ControlEvent::TouchUpInside, [this] { selectAllClicked(); });
    editView->addSubview(selectAllBtn);
    auto allLabel = std::make_shared<kit::Label>(kit::Rect(47, 0, 54, kBarHeight));
    allLabel->font = kit::Font::system(14);
    allLabel->textColor = colorWithHexString("#333333", 1);
    allLabel->setText("全选");
    allLabel->userInteractionEnabled = false;
    editView->addSubview(allLabel);
    deleteButton = std::make_shared<kit::Button>(kit::Rect(w - 70, 0, 70, kBarHeight));
    deleteButton->backgroundColor = colorWithHexString("#FF8400", 1);
    deleteButton->setTitle("删除");
    deleteButton->setTitleColor(kit::Color::white());
    deleteButton->titleLabel()->font = kit::Font::system(14);
    deleteButton->addTarget(self, kit::ControlEvent::TouchUpInside, [this] { deleteClicked(); });
    editView->addSubview(deleteButton);
    view()->addSubview(editView);
}

// A model left in carChooseData is stored first, and the list is read afterwards, so the new row
// shows at once. Clearing carChooseData keeps the same model from being added again on the next
// appearance. The delegate is told on every appearance, even if nothing was added.
void CompareListController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (carChooseData.isDict()) {
        kit::Value list = CompareData::getCompareListData();
        list.push(carChooseData);
        CompareData::writeCompareListData(list);
        carChooseData = kit::Value();
    }
    dataSource = CompareData::getCompareListData();
    tableView->reloadData();
    tellDelegateOfChange();
}

void CompareListController::tellDelegateOfChange() {
    if (auto d = delegate.lock()) d->updateCarInfoTabel();
}

// Also switches the empty hint, so each reload that asks for the row count brings the hint up to
// date.
int CompareListController::numberOfRows(kit::TableView&, int) {
    const int count = int(dataSource.size());
    notCarView->hidden = count != 0;
    return count;
}

std::optional<double> CompareListController::heightForRow(kit::TableView&, const kit::IndexPath&) { return 90; }

// Ids are compared as strings, so a number and a text with the same string form match. An empty
// carIDs makes every model available.
bool CompareListController::isCompared(const kit::Value& record) const {
    const std::string id = record.get("id").stringValue();
    return std::any_of(carIDs.arr().begin(), carIDs.arr().end(),
                       [&](const kit::Value& v) { return v.stringValue() == id; });
}

// Fills either kind of cell. Cells are reused, so each property that depends on the record is set
// again, including the off state of flags and ticks.
std::shared_ptr<kit::TableViewCell> CompareListController::cellForRow(kit::TableView& table, const kit::IndexPath& ip) {
    const kit::Value& record = dataSource.at(std::size_t(ip.row));
    const std::string id = record.get("id").stringValue();
    const bool collected = CollectionData::hasCollectCar(id);
    auto placeholder = kit::Image::named("co_pic_default", {70, 54});
    auto& loader = kit::ImageLoader::shared();
    if (isAddMode()) {
        auto cell = std::static_pointer_cast<CompareAddCell>(table.dequeueReusableCell("cell", ip));
        cell->nameLab->setText(record.get("name").stringValue());
        cell->priceLab->setText(record.get("price").stringValue());
        cell->desLab->setText(record.get("brief").stringValue());
        cell->flagImg->hidden = !collected;
        const bool compared = isCompared(record);
        // The load is cancelled first because a request still running for the cell's earlier row
        // could otherwise put a coloured picture over the grey one. The grey picture is made anew
        // each time such a row is filled.
        if (compared) {
            // Grey from whatever the row shows now (the picture when it is
            // cached, else the placeholder).
            loader.cancel(*cell->carImg);
            auto shown = loader.cachedImage(record.get("image").stringValue());
            cell->carImg->image = grayImage(shown ? shown : placeholder);
        } else {
            loader.setImage(cell->carImg, record.get("image").stringValue(), placeholder);
        }
        cell->setCompared(compared);
        return cell;
    }
    auto cell = std::static_pointer_cast<CompareListCell>(table.dequeueReusableCell("cell", ip));
    loader.setImage(cell->carImg, record.get("image").stringValue(), placeholder);
    cell->nameLab->setText(record.get("name").stringValue());
    cell->priceLab->setText(record.get("price").stringValue());
    cell->desLab->setText(record.get("brief").stringValue());
    cell->flagImg->hidden = !collected;
    // Cleared before the search, since a reused cell may still carry another row's tick.
    cell->selectBtn->setSelected(false);
    for (const kit::Value& ticked : selectCarArr.arr()) {
        if (sameId(ticked, record)) cell->selectBtn->setSelected(true);
    }
    cell->tableView = std::static_pointer_cast<kit::TableView>(table.shared_from_this());
    // The screen owns the table, the table holds its cells, and each cell holds this callback. A
    // strong pointer here would close that ring and keep the screen alive for good.
    std::weak_ptr<CompareListController> weak = std::dynamic_pointer_cast<CompareListController>(shared_from_this());
    cell->onSelectClick = [weak](const kit::IndexPath& at, kit::Button& button) {
        if (auto screen = weak.lock()) screen->onSelectClick(at, button);
    };
    return cell;
}

// The button is flipped first, and its new state then decides whether the record is added or
// removed. Ticks are found by comparing whole records, and one already present is not added twice.
void CompareListController::onSelectClick(const kit::IndexPath& ip, kit::Button& button) {
    if (std::size_t(ip.row) >= dataSource.size()) return;
    button.setSelected(!button.isSelected());
    const kit::Value& record = dataSource.at(std::size_t(ip.row));
    auto& ticked = selectCarArr.arr();
    if (!button.isSelected()) {
        ticked.erase(std::remove(ticked.begin(), ticked.end(), record), ticked.end());
    } else if (std::find(ticked.begin(), ticked.end(), record) == ticked.end()) {
        ticked.push_back(record);
    }
    // Select-all follows the count: with three rows, the third tick turns it on, and unticking any
    // one leaves 2 against 3 and turns it off.
    selectAllBtn->setSelected(selectCarArr.size() == dataSource.size());
}

void CompareListController::editClicked() {
    // An empty list bars only entering edit mode. Leaving must stay possible, because deleting the
    // last rows empties the list while the edit bar is still up.
    if (dataSource.empty() && !editButton->isSelected()) {
        kit::Toast::show("未添加任何车型，不能编辑", kToastSeconds, kToastAboveBottom);
        return;
    }
    // Ticks outlast edit mode, and the list may have grown since: two ticked of two becomes two of
    // three after an addition, so select-all has to go off.
    if (selectCarArr.size() < dataSource.size()) selectAllBtn->setSelected(false);
    editButton->setSelected(!editButton->isSelected());
    const double w = screenW();
    const double h = screenH();
    // The animations capture the views themselves instead of this, so they do not depend on the
    // controller staying alive.
    auto bottom = bottomView;
    auto edit = editView;
    if (editButton->isSelected()) {
        kit::View::animate(kAnimation, [bottom, edit, w, h] {
            bottom->alpha = 0;
            edit->setFrame({0, h - kBarHeight, w, kBarHeight});
            edit->alpha = 1;
        });
    } else {
        kit::View::animate(kAnimation, [bottom, edit, w, h] {
            bottom->alpha = 1;
            edit->setFrame({0, h, w, kBarHeight});
            edit->alpha = 0;
        });
    }
}

// Only visible cells are touched directly. Rows scrolled in later get their ticks from
// selectCarArr in cellForRow, so both have to be updated.
void CompareListController::selectAllClicked() {
    selectAllBtn->setSelected(!selectAllBtn->isSelected());
    const bool all = selectAllBtn->isSelected();
    for (const auto& cell : tableView->visibleCells()) {
        if (auto row = std::dynamic_pointer_cast<CompareListCell>(cell)) row->selectBtn->setSelected(all);
    }
    selectCarArr = all ? dataSource : kit::Value::array();
}

// With select-all on, the whole list is dropped without comparing records; otherwise ticked rows
// are removed and the rest keep their order, so A, B, C with B ticked leaves A, C. Edit mode stays
// on afterwards.
void CompareListController::deleteClicked() {
    if (selectCarArr.empty()) {
        kit::Toast::show("至少勾选一个车型方可删除", kToastSeconds, kToastAboveBottom);
        return;
    }
    if (selectAllBtn->isSelected()) {
        dataSource = kit::Value::array();
    } else {
        auto& rows = dataSource.arr();
        const auto& ticked = selectCarArr.arr();
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&](const kit::Value& r) {
                                      return std::find(ticked.begin(), ticked.end(), r) != ticked.end();
                                  }),
                   rows.end());
    }
    // The ticks are cleared before the reload because cellForRow reads them. The list is stored
    // before the delegate is told, so a delegate that reads the store sees the new state.
    selectCarArr = kit::Value::array();
    CompareData::writeCompareListData(dataSource);
    tableView->reloadData();
    tellDelegateOfChange();
}

void CompareListController::moreClicked() {
    // Refuses once the list holds kMaxModels entries. The 5 in the message is plain text and has
    // to be changed together with that constant.
    if (dataSource.size() > std::size_t(CompareData::kMaxModels - 1)) {
        kit::Toast::show("最多同时对比5个车型", kToastSeconds, kToastAboveBottom);
        return;
    }
    if (auto nav = navigationController()) ScreenRouter::push(*nav, "carChoose", "选择车型", kit::Value{{"chooseStyle", 2}});
}

void CompareListController::compareClicked() {
    if (selectCarArr.size() < 2) {
        kit::Toast::show("至少选择两个车型方可对比", kToastSeconds, kToastAboveBottom);
        return;
    }
    // The ids go out in the order of selectCarArr: the order of ticking for single ticks, the list
    // order after select-all.
    kit::Value ids = kit::Value::array();
    for (const kit::Value& record : selectCarArr.arr()) ids.push(record.get("id").stringValue());
    if (auto nav = navigationController()) {
        ScreenRouter::push(*nav, "compareTable", "车型对比", kit::Value{{"ids", ids}, {"compareType", 1}});
    }
}

// In normal mode a row opens the model's parameters. In add mode it offers the id to the delegate
// and goes back only if the delegate accepts; a refusal, a missing delegate or a model already
// compared leaves the screen as it is.
void CompareListController::didSelectRow(kit::TableView& table, const kit::IndexPath& ip) {
    table.deselectRow(ip, true);
    if (std::size_t(ip.row) >= dataSource.size()) return;
    // Held as a value of its own, not a reference into dataSource, so it stays valid if the calls
    // below lead to the list being replaced.
    const kit::Value record = dataSource.at(std::size_t(ip.row));
    auto nav = navigationController();
    if (!isAddMode()) {
        if (nav) {
            ScreenRouter::push(*nav, "carModelParams", record["name"].stringValue(),
                               kit::Value{{"modelId", record["id"].stringValue()},
                                          {"modelName", record["name"].stringValue()},
                                          {"guidePrice", record["price"].stringValue()}});
        }
        return;
    }
    if (isCompared(record)) return;
    auto d = delegate.lock();
    if (!d || !d->popCarIDWithArr(kit::Value::array({record.get("id").stringValue()}))) return;
    if (nav) nav->popViewController(true);
}

// Makes an opaque grey picture with one pixel per point. Null and zero-sized images give null. An
// image without pixel data cannot be converted, so it only gets a name ending in _gray.
kit::ImagePtr CompareListController::grayImage(const kit::ImagePtr& image) {
    if (!image) return nullptr;
    const int width = int(image->size().width);
    const int height = int(image->size().height);
    if (width <= 0 || height <= 0) return nullptr;
    if (image->pixels().empty()) return image->renamed(image->name() + "_gray");
    std::vector<std::uint8_t> grey(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Positions are in points and pixels are read at the image's scale: at scale 2, point
            // (10, 5) reads pixel (20, 10). The pixels between are skipped, not averaged.
            const kit::Color c = image->pixel(int(x * image->scale()), int(y * image->scale()));
            // No alpha: what is see-through is drawn over black.
            const double luma = (0.299 * c.r + 0.587 * c.g + 0.114 * c.b) * c.a;
            // The clamp keeps the result within a byte, and adding 0.5 rounds to the nearest
            // level. Opaque pure red gives 0.299 * 255 + 0.5 = 76.745, stored as 76; full white
            // gives 255.
            const auto level = std::uint8_t(std::clamp(luma, 0.0, 1.0) * 255 + 0.5);
            // Rows follow each other without padding, four bytes per pixel: with a width of 70, x
            // = 2 and y = 1 start at byte (70 + 2) * 4 = 288.
            std::uint8_t* px = &grey[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            px[0] = px[1] = px[2] = level;
            px[3] = 255;
        }
    }
    return kit::Image::fromPixels(width, height, std::move(grey));
}

}  // namespace client
