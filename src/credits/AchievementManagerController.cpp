/*
 * Runs the titles screen: it loads the achievements, shows each as its own table section, and
 * sends the rows' requests to set a default or claim an award. modelArray holds the rows in order
 * and currentModel points to the default among them. Replies find their row again by the model's
 * identity, since cells are reused and a reload replaces the models. claimsOut_ and defaultsOut_
 * hold the models whose requests are still out, so a repeated tap sends nothing.
 */
#include "src/credits/AchievementManagerController.h"

#include "kit/foundation/Json.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Screen.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ProgressHUD.h"
#include "src/net/GrowthRequest.h"
#include "src/session/CommunityFile.h"
#include "src/ui/KexToast.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

const kit::Color kPageGrey = kit::Color::rgb(245, 245, 245);

}  // namespace

void AchievementManagerController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    awardID = 0;
    modelArray.clear();
    setTitle("成就称号管理");
    const kit::Screen& screen = kit::Screen::main();
    table = std::make_shared<kit::TableView>(kit::Rect{0, kNavigationHeight, screen.width, screen.height - kNavigationHeight},
                                             kit::TableView::Style::Grouped);
    auto self = std::static_pointer_cast<AchievementManagerController>(shared_from_this());
    table->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    table->separatorColor = kit::Color::rgb(230, 230, 230);
    table->backgroundColor = kPageGrey;
    table->registerCell(kCellId, [] {
        return std::make_shared<AchievementCell>(kit::TableViewCellStyle::Default, kCellId);
    });
    view()->addSubview(table);
    requestData();
}

void AchievementManagerController::requestData() {
    // The callbacks hold the screen weakly, so a reply that comes after it has closed is dropped.
    auto weak = weakSelf<AchievementManagerController>(this);
    GrowthRequest::getAchievementManageDataSuccess(
        [weak](kit::Value reply, kit::Value) {
            if (auto self = weak.lock()) self->loaded(reply);
        },
        [weak](const kit::HttpError&) {
            auto self = weak.lock();
            // A failed reload leaves a list that is already there on view; the network notice is
            // for an empty screen.
            if (self && self->modelArray.empty()) self->noNetworkWithtype(1);
        });
}

void AchievementManagerController::loaded(const kit::Value& reply) {
    // With another status neither the list nor the notice changes.
    if (reply["result"]["status"].integerValue() != 1) return;
    // Hidden first for the usual case; an empty list brings it back just below, with the text for
    // no achievements.
    if (noDataView) noDataView->hidden = true;
    const kit::Value& titles = reply["titlesManage"];
    const std::size_t count = titles.isArray() ? titles.size() : 0;
    // There is no return here: the old rows must still be cleared and the table reloaded.
    if (count == 0) noNetworkWithtype(0);
    // A later load shows the list afresh rather than after the old one.
    modelArray.clear();
    currentModel.reset();
    // The marks belong to the models being replaced. A late reply to one of them erases nothing,
    // as its model is no longer in the set.
    claimsOut_.clear();
    defaultsOut_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        auto model = AchievementModel::initWithData(titles.at(i));
        modelArray.push_back(model);
        // If several entries are flagged as the default, the last one becomes currentModel.
        if (model->isDefaultAch) currentModel = model;
    }
    table->reloadData();
}

// Type 0 shows the text for an empty list, any other type the network notice. The one notice view
// is made on first need and then reused, hidden or shown.
void AchievementManagerController::noNetworkWithtype(int type) {
    const kit::Screen& screen = kit::Screen::main();
    if (!noDataView) {
        noDataView = NoDataView::initWithFrame(
            {0, kNavigationHeight, screen.width, screen.height - kNavigationHeight}, view(), "您还没有获得任何成就～");
    }
    if (type != 0) {
        noDataView->setTextString("当前网络不可用，请检查");
        // One recognizer is enough for the life of the notice view. Adding one on each failure
        // would make a single tap send several requests.
        if (!refreshTapAdded_) {
            refreshTapAdded_ = true;
            auto weak = weakSelf<AchievementManagerController>(this);
            noDataView->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
                if (auto self = weak.lock()) self->requestData();
            }));
        }
        noDataView->clickToRefresh();
        noDataView->freshLabel->hidden = false;
    } else {
        noDataView->setTextString("您还没有获得任何成就～");
        noDataView->showNodataView();
        if (noDataView->freshLabel) noDataView->freshLabel->hidden = true;
    }
    noDataView->hidden = false;
}

void AchievementManagerController::setDataAtSection(int section, bool isDefault) {
    // Out of range sections are ignored, including the -1 that sectionOf gives for a model no
    // longer listed, so callers need not test for it.
    if (section < 0 || section >= int(modelArray.size())) return;
    modelArray[std::size_t(section)]->isDefaultAch = isDefault;
}

// Each achievement is a section with a single row, so the section number is the index into
// modelArray.
int AchievementManagerController::numberOfSections(kit::TableView&) { return int(modelArray.size()); }

int AchievementManagerController::numberOfRows(kit::TableView&, int) { return 1; }

std::shared_ptr<kit::TableViewCell> AchievementManagerController::cellForRow(kit::TableView& tableView,
                                                                              const kit::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<AchievementCell>(tableView.dequeueReusableCell(kCellId, ip));
    // A section outside the current list gets the cell unfilled.
    if (!cell || ip.section < 0 || ip.section >= int(modelArray.size())) return cell;
    const auto& model = modelArray[std::size_t(ip.section)];
    cell->model = model;
    cell->setModel(model, model->isDefaultAch);
    cell->delegate = std::dynamic_pointer_cast<AchievementSetDelegate>(shared_from_this());
    return cell;
}

std::optional<double> AchievementManagerController::heightForRow(kit::TableView&, const kit::IndexPath&) {
    return AchievementCell::kRowHeight;
}

std::optional<double> AchievementManagerController::heightForHeader(kit::TableView&, int section) {
    // The first header holds the hint text; the others are just a gap of 9 between rows.
    return section == 0 ? 40 : 9;
}

// Practically no height, so the spacing between sections comes from the headers alone.
std::optional<double> AchievementManagerController::heightForFooter(kit::TableView&, int) { return 0.0001; }

std::shared_ptr<kit::View> AchievementManagerController::viewForHeader(kit::TableView&, int section) {
    if (section != 0) return nullptr;
    const double w = kit::Screen::main().width;
    auto header = std::make_shared<kit::View>(kit::Rect{0, 0, w, 40});
    header->backgroundColor = kPageGrey;
    auto label = std::make_shared<kit::Label>(kit::Rect{10, 0, w - 16, 40});
    label->font = kit::Font::system(13);
    label->textColor = kit::Color::rgb(168, 168, 168);
    label->setText("设为默认的称号将会显示在您的社区昵称后面");
    header->addSubview(label);
    return header;
}

void AchievementManagerController::didSelectRow(kit::TableView& tableView, const kit::IndexPath& ip) {
    tableView.deselectRow(ip, true);
}

// Compares addresses, not contents: after a reload even the same achievement is a new object, and
// the old one gives -1.
int AchievementManagerController::sectionOf(const AchievementModel* model) const {
    for (std::size_t i = 0; i < modelArray.size(); ++i) {
        if (modelArray[i].get() == model) return int(i);
    }
    return -1;
}

// May return null, for a negative section or when the table has no such cell to give, so callers
// test the result and update the model separately.
std::shared_ptr<AchievementCell> AchievementManagerController::visibleCell(int section) {
    if (!table || section < 0) return nullptr;
    return std::dynamic_pointer_cast<AchievementCell>(table->cellForRow(kit::IndexPath::forRow(0, section)));
}

void AchievementManagerController::setNormalAchievementWithCell(AchievementCell& cell) {
    auto model = cell.model;
    if (!model || defaultsOut_.count(model.get())) return;
    // Level 0 is refused before anything is marked or sent, so the user can try again later.
    if (model->rank == 0) {
        kit::ProgressHUD::showErrorWithStatus("设置默认称号的成就等级必须大于0级");
        return;
    }
    // Marked before the request goes out, so that a callback arriving at once finds the mark to
    // erase.
    defaultsOut_.insert(model.get());
    auto weak = weakSelf<AchievementManagerController>(this);
    GrowthRequest::setAchievementNameWithAID(
        model->achivementType,
        [weak, model](kit::Value, kit::Value status) {
            auto self = weak.lock();
            if (!self) return;
            // Erased whatever the status, so that a refused change can be tried again.
            self->defaultsOut_.erase(model.get());
            if (status.integerValue() == 1) self->madeDefault(model);
        },
        [weak, model](const kit::HttpError&) {
            if (auto self = weak.lock()) self->defaultsOut_.erase(model.get());
        });
}

void AchievementManagerController::madeDefault(const std::shared_ptr<AchievementModel>& chosen) {
    // The row is found again by its model: its cell may show another row by now.
    const int section = sectionOf(chosen.get());
    // The list was replaced while the request was out; the new one carries its own default flags.
    if (section < 0) return;
    if (auto cell = visibleCell(section)) cell->setDefault(true);
    setDataAtSection(section, true);
    // Choosing section 5 while section 2 is the default turns 5 on and then 2 off. The test
    // against chosen keeps the row just turned on from being turned off again when it already was
    // the default.
    if (currentModel && currentModel != chosen) {
        const int old = sectionOf(currentModel.get());
        if (auto cell = visibleCell(old)) cell->setDefault(false);
        setDataAtSection(old, false);
    }
    currentModel = chosen;
}

void AchievementManagerController::catchCurrentAwardWithCell(AchievementCell& cell) {
    auto model = cell.model;
    // Claims have their own set, so an achievement can have a claim and a change of default out at
    // the same time.
    if (!model || claimsOut_.count(model.get())) return;
    claimsOut_.insert(model.get());
    auto weak = weakSelf<AchievementManagerController>(this);
    GrowthRequest::catchAchievementAwardWithAID(
        model->priceID, model->achivementType,
        [weak, model](kit::Value reply, kit::Value status) {
            kit::log::line("领取奖励:" + kit::json::write(reply, false).value_or(""));
            auto self = weak.lock();
            if (!self) return;
            // Erased before the outcome is handled, so a claim the server refused can be repeated.
            self->claimsOut_.erase(model.get());
            if (status.integerValue() == 1) {
                self->claimed(model, reply);
            } else {
                kit::ProgressHUD::showErrorWithStatus("领取失败");
            }
        },
        [weak, model](const kit::HttpError&) {
            if (auto self = weak.lock()) self->claimsOut_.erase(model.get());
        });
}

void AchievementManagerController::claimed(const std::shared_ptr<AchievementModel>& old, const kit::Value& reply) {
    // Both values are taken from the old model and put onto the new one below, so they hold
    // whatever the reply says about them.
    const bool wasDefault = old->isDefaultAch;
    const std::int64_t type = old->achivementType;
    std::shared_ptr<AchievementModel> fresh;
    if (reply["titleManage"].isDict()) {
        fresh = AchievementModel::initWithData(reply["titleManage"]);
    } else {
        // Granted without the achievement's new state: the row stays as it
        // was, its award taken.
        fresh = std::make_shared<AchievementModel>(*old);
        // Without a priceID the row falls back to its progress look, with a grey button that takes
        // no touches.
        fresh->priceID = 0;
    }
    fresh->isDefaultAch = wasDefault;
    fresh->achivementType = type;

    // If a reload has dropped the old model no row is touched, but the steps after this block
    // still run because the award was granted.
    const int section = sectionOf(old.get());
    if (section >= 0) {
        modelArray[std::size_t(section)] = fresh;
        // currentModel has to move to the new object along with the list; otherwise madeDefault
        // could not find the old default's section to turn it off.
        if (currentModel == old) currentModel = fresh;
        if (auto cell = visibleCell(section)) {
            // The cell's model is changed too, so that its next tap reports the new state and not
            // the claimed one.
            cell->model = fresh;
            cell->setModel(fresh, wasDefault);
            cell->setAchievementStatus(fresh->priceID > 0);
        }
    }
    // The new state may bring a further award; with a priceID above 0 this call is left out.
    if (fresh->priceID == 0) CommunityFile::catchAchievement();
    if (reply.has("prizes")) {
        KexToast::showEarnedToast(reply["prizes"]["actionDesc"].stringValue());
    }
}

}  // namespace client
