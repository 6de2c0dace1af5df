/*
 * Lists the people handed over in dataArray and, for a user who is not among them, adds a footer
 * button that leads to the application form. Nothing is fetched here: the opener sets tagID,
 * managerString and dataArray before the view loads. viewDidLoad settles isContainUser once, and
 * both footer methods follow it. A row tap opens that person's page, while a button tap goes
 * through apply.
 */
#include "src/forum/PlateManagerController.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/NavigationController.h"
#include "src/forum/ManagerApplyController.h"
#include "src/forum/PlateManager.h"
#include "src/forum/PlateTable.h"
#include "src/session/LoginGate.h"
#include "src/session/Users.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

const kit::Color kManagersGrey = kit::Color::rgb(245, 245, 245);
const kit::Color kManagersBorder = kit::Color::rgb(230, 230, 230);
// What a grouped table shows for "no footer" (0 would be the default height).
constexpr double kNoFooter = 0.001;

}  // namespace

bool PlateManagerController::holdsRole(const kit::Value& managers, const std::string& uid) {
    // Without the empty check, a visitor's empty id would equal the empty uid that initWithData
    // gives an entry lacking one, and the visitor would count as a holder.
    if (uid.empty() || !managers.isArray()) return false;
    for (const kit::Value& entry : managers.arr()) {
        if (PlateManager::initWithData(entry)->uid == uid) return true;
    }
    return false;
}

void PlateManagerController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(managerString);
    // Decided before the table exists, because the table's footer height and footer view both
    // depend on it.
    isContainUser = holdsRole(dataArray, Users::getUID());
    table = PlateTable::make(std::static_pointer_cast<PlateManagerController>(shared_from_this()),
                             kit::TableView::Style::Plain, kManagersBorder, kCellId);
    view()->addSubview(table);
}

int PlateManagerController::numberOfRows(kit::TableView&, int) {
    // dataArray is public, so a value that is not a list counts as no rows. The cell and tap
    // methods use this count as their bound before indexing.
    return dataArray.isArray() ? int(dataArray.size()) : 0;
}

std::shared_ptr<kit::TableViewCell> PlateManagerController::cellForRow(kit::TableView& tableView,
                                                                      const kit::IndexPath& ip) {
    auto cell = tableView.dequeueReusableCell(kCellId, ip);
    if (!cell || ip.row < 0 || ip.row >= numberOfRows(tableView, 0)) return cell;
    PlateTable::fillPerson(*cell, dataArray.at(std::size_t(ip.row)));
    return cell;
}

std::optional<double> PlateManagerController::heightForRow(kit::TableView&, const kit::IndexPath&) {
    return kRowHeight;
}

std::optional<double> PlateManagerController::heightForFooter(kit::TableView&, int) {
    // This must branch on the same flag as viewForFooter, or the table would reserve space for a
    // missing button or squash a real one.
    return isContainUser ? kNoFooter : kRowHeight;
}

std::shared_ptr<kit::View> PlateManagerController::viewForFooter(kit::TableView&, int) {
    if (isContainUser) return nullptr;
    const double w = kit::Screen::main().width;
    auto footer = std::make_shared<kit::View>(kit::Rect{0, 0, w, kRowHeight});
    footer->backgroundColor = kManagersGrey;
    footer->layer().borderWidth = 0.5;
    footer->layer().borderColor = kManagersBorder;
    // The button starts 10 down and is 50 high, filling the 60 of kRowHeight and leaving a grey
    // strip above it. Each call makes a new button, so applyButton is the one from the latest
    // footer.
    applyButton = std::make_shared<kit::Button>(kit::Rect{0, 10, w, 50});
    applyButton->setTitle("申请成为" + managerString);
    applyButton->backgroundColor = kit::Color::white();
    applyButton->setTitleColor(kit::Color::black());
    applyButton->titleLabel()->font = kit::Font::system(15);
    applyButton->layer().borderWidth = 0.5;
    applyButton->layer().borderColor = kManagersBorder;
    // The controller owns the button and the button keeps this closure, so a strong capture would
    // hold both alive for good.
    auto weak = weakSelf<PlateManagerController>(this);
    applyButton->addTarget(applyButton.get(), kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->apply();
    });
    footer->addSubview(applyButton);
    return footer;
}

void PlateManagerController::didSelectRow(kit::TableView& tableView, const kit::IndexPath& ip) {
    tableView.deselectRow(ip, true);
    if (ip.row < 0 || ip.row >= numberOfRows(tableView, 0)) return;
    PlateTable::openPerson(*this, dataArray.at(std::size_t(ip.row)));
}

void PlateManagerController::apply() {
    // A true result ends the tap here, and the form is pushed only when the gate returns false.
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    auto form = std::make_shared<ManagerApplyController>();
    form->tagID = tagID;
    form->applyString = managerString;
    if (auto nav = navigationController()) nav->pushViewController(form, true);
}

}  // namespace client
