// The rows of the my-cars list and what they do: the certification panel,
// the default car, swipe delete.

#include "kit/ui/AlertView.h"
#include "kit/ui/ProgressHUD.h"
#include "src/cars/CarCell.h"
#include "src/cars/CarListViewController.h"
#include "src/cars/UserCarInfo.h"
#include "src/net/CommonUtils.h"
#include "src/net/WebService.h"
#include "src/ui/WeakSelf.h"

namespace client {

// ---- The default car ----

void CarListViewController::setDefault(int section) {
    // The section comes from a button tag written when the cell was built, and the list may have
    // shrunk since then.
    if (!hasSection(section)) return;
    if (tableView->isFolderOpen()) {
        // The tap lands outside the open panel: it only closes it.
        tableView->closeFolder();
        return;
    }
    const CarItem& item = carListArr[std::size_t(section)];
    // Once one listed type is certified, only certified ones may become the default; with none
    // certified, any row may. For statuses 1 and 0 a tap on the second row is refused, while for 0
    // and -1 either row goes on to the question.
    if (is_cert_status && !item.isCertified()) {
        kit::ProgressHUD::showErrorWithStatus("只能设置认证过的车型为常用车辆哦");
        return;
    }
    // Kept in members because the alert is answered later, when a rebuild may have replaced the
    // vector that item refers to. setDefaultsCar reads these three.
    _cID = item.carID;
    _cName = item.carName;
    _cImg = item.carImg;
    auto alert = std::make_shared<kit::AlertView>("温馨提示", "设为【常用】将会自动置顶该车型",
                                                  std::weak_ptr<kit::AlertViewDelegate>{}, "",
                                                  std::vector<std::string>{"确定", "取消"});
    auto weak = weakSelf<CarListViewController>(this);
    // Only index 0, the first button of the list above, goes on to the request. The weak pointer
    // covers an answer given after the screen has gone.
    alert->onClick = [weak](kit::AlertView&, int index) {
        auto screen = weak.lock();
        if (screen && index == 0) screen->setDefaultsCar();
    };
    alert->show();
}

void CarListViewController::setDefaultsCar() {
    auto weak = weakSelf<CarListViewController>(this);
    // Copied again for the request: another tap may overwrite the members before the reply comes,
    // and the opener must be told of the type that was actually sent.
    const std::string id = _cID, name = _cName, img = _cImg;
    WebService::attentionCarWithcar_type_ids(
        kit::leadingInteger(id), kDefaultOp, kOwnerCert, "",
        [weak, id, name, img](kit::Value reply, kit::Value status) {
            auto screen = weak.lock();
            // Tested before the screen is, so the failure message appears even when the screen has
            // closed meanwhile.
            if (status.intValue() != 1) {
                kit::ProgressHUD::showErrorWithStatus("设置默认车型失败");
                return;
            }
            if (!screen) return;
            if (screen->carBlock) screen->carBlock(id, name, img);
            // Storing comes before the rebuild, since the rebuild reads the stored copy and not
            // the reply.
            UserCarInfo::storeFromReply(reply);
            screen->getLocalityCert_car_types();
        },
        [](const kit::HttpError&) {});
}

// ---- Certifying ----

void CarListViewController::openPanel(int section) {
    // The index is not checked here; didSelectRow tests hasSection before calling.
    const CarItem& item = carListArr[std::size_t(section)];
    // One panel serves every row, so a photo picked for an earlier row has to be cleared before
    // this one shows.
    CarCertifyPhoto::resetPhoto(*carView->photoImg, kPanelAddPicture);
    // Remembered for certificationClicked, which runs later from the panel's button and has no
    // section to go by.
    certificationCarID = item.carIDValue();
    // A certified type returns here and no panel opens. The other states set up the panel first
    // and then fall through to the opening below; an empty status reads as 0 and so shows the
    // waiting state.
    switch (item.certStatus()) {
        case CarItem::kCertified:
            kit::ProgressHUD::showErrorWithStatus("您已通过该车型认证");
            return;
        case CarItem::kWaiting: carView->showWaiting(); break;
        case CarItem::kNotSubmitted: carView->showNotSubmitted(); break;
        case CarItem::kRejected: carView->showRejected(); break;
        default: break;
    }
    const kit::IndexPath row = kit::IndexPath::forRow(0, section);
    if (auto cell = std::dynamic_pointer_cast<CarCell>(tableView->cellForRow(row))) cell->changeArrowWithUp(true);
    // The list is held still while the panel is open. The callback given to openFolder undoes this
    // and turns the arrow back, so the two must be changed together.
    tableView->scrollEnabled = false;
    auto weak = weakSelf<CarListViewController>(this);
    tableView->openFolder(row, carView, [weak, row] {
        auto screen = weak.lock();
        if (!screen) return;
        screen->tableView->scrollEnabled = true;
        // The cell is looked up again by its row instead of being captured, because a cell may
        // have been reused for another row by then. The cast gives null when there is no cell, and
        // the arrow is then left alone.
        if (auto cell = std::dynamic_pointer_cast<CarCell>(screen->tableView->cellForRow(row))) {
            cell->changeArrowWithUp(false);
        }
    });
}

void CarListViewController::certificationClicked() {
    // Without a chosen photo nothing is sent, and the panel stays open for another try.
    if (!CarCertifyPhoto::isChosen(*carView->photoImg)) {
        kit::ProgressHUD::showErrorWithStatus("请上传相关图片");
        return;
    }
    auto weak = weakSelf<CarListViewController>(this);
    CarCertifyPhoto::certify(certificationCarID, [weak](const kit::Value& reply) {
        // Shown before the screen is tested, so the user learns of the upload even after leaving
        // the list.
        kit::ProgressHUD::showSuccessWithStatus(CarCertifyPhoto::kUploadedText);
        auto screen = weak.lock();
        if (!screen) return;
        screen->carView->showUploaded();
        // The stored copy must be replaced first; the rebuild after it takes the new certification
        // states from there.
        UserCarInfo::storeFromReply(reply);
        screen->getLocalityCert_car_types();
    });
}

// ---- Deleting ----

void CarListViewController::deleteCar(int section) {
    if (!hasSection(section)) return;
    // A copy of the text, because the closure outlives this call and the row may be gone when the
    // reply arrives.
    const std::string id = carListArr[std::size_t(section)].carID;
    auto weak = weakSelf<CarListViewController>(this);
    WebService::attentionCarWithcar_type_ids(
        kit::leadingInteger(id), kUnfollowOp, kOwnerCert, "",
        [weak, id](kit::Value reply, kit::Value status) {
            if (status.intValue() != 1) {
                kit::ProgressHUD::showErrorWithStatus("删除车型失败");
                return;
            }
            auto screen = weak.lock();
            if (!screen) return;
            // By id: the rows may have been rebuilt while the request ran.
            auto& items = screen->carListArr;
            // Every item with this id goes. If a rebuild has already dropped it, nothing matches
            // and the list stays as it is.
            std::erase_if(items, [&id](const CarItem& item) { return item.carID == id; });
            // The panel belongs to a section number, and a removal moves the later sections up by
            // one, so it closes before the table reloads.
            screen->tableView->closeFolder();
            const kit::Value& left = reply["cert_car_types"];
            // Whether the list is now empty is judged by the reply; a reply without the array
            // counts as empty too.
            if (!left.isArray() || left.size() == 0) screen->showEmpty();
            screen->tableView->reloadData();
            UserCarInfo::storeFromReply(reply);
            // Deleting the only certified type frees the default rule.
            screen->recomputeCertified();
            // The label prints the size of carListArr, so this has to follow the removal.
            screen->refreshCount();
        },
        [](const kit::HttpError&) {});
}

// ---- Table ----

int CarListViewController::numberOfSections(kit::TableView&) { return static_cast<int>(carListArr.size()); }

// Each car is a section with a single row, which lets the footers make the gaps and the room for
// the panel. A section number is therefore also an index into carListArr.
int CarListViewController::numberOfRows(kit::TableView&, int section) { return hasSection(section) ? 1 : 0; }

std::shared_ptr<kit::TableViewCell> CarListViewController::cellForRow(kit::TableView& table,
                                                                      const kit::IndexPath& ip) {
    // The static cast holds because initView registers a maker of CarCell under this reuse id.
    auto cell = std::static_pointer_cast<CarCell>(table.dequeueReusableCell(CarCell::kReuseId, ip));
    // A reused cell still carries the badge of its former row. It is found by tag and removed
    // before a new one is added below, or badges would pile up.
    if (auto old = cell->contentView()->viewWithTag(CarCell::kBadgeTag)) old->removeFromSuperview();
    if (!hasSection(ip.section)) return cell;
    const CarItem& item = carListArr[std::size_t(ip.section)];
    // The tag is how a tap on the radio button later tells setDefault which section it belongs to.
    cell->tag = ip.section;
    cell->selectButton->tag = ip.section;
    // A reused button already has this screen's earlier handler; left in place, one tap would call
    // setDefault more than once.
    cell->selectButton->removeTarget(this, kit::ControlEvent::TouchUpInside);
    auto weak = weakSelf<CarListViewController>(this);
    cell->selectButton->addTarget(this, kit::ControlEvent::TouchUpInside, [weak](kit::Control& sender) {
        if (auto screen = weak.lock()) screen->setDefault(sender.tag);
    });
    cell->carName->setText(item.carName);
    cell->reloadData(item);
    // Worked out from the open row each time, as a reused cell may still show the arrow of another
    // row.
    cell->changeArrowWithUp(tableView->openRow() && tableView->openRow()->section == ip.section);

    const double nameWidth = CommonUtils::widthForString(item.carName, 15, 21);
    // The badge sits to the right of the name: a name 60 wide puts its left edge at 60 + 76 = 136.
    // statusImg ends up holding the badge of the cell configured last, not one for a given row.
    statusImg = std::make_shared<kit::ImageView>(
        kit::Rect(nameWidth + 76, (CarCell::kRowHeight - 15) / 2 - 6, 40, 14));
    statusImg->layer().cornerRadius = 2.5;
    statusImg->setClipsToBounds(true);
    statusImg->tag = CarCell::kBadgeTag;
    statusImg->contentMode = kit::ContentMode::ScaleAspectFit;
    statusImg->image = kit::Image::named("us_cer_ certification", {40, 14});
    // The badge is added for uncertified rows as well, only hidden.
    statusImg->hidden = !item.isCertified();
    cell->contentView()->addSubview(statusImg);
    return cell;
}

bool CarListViewController::canEditRow(kit::TableView&, const kit::IndexPath&) { return true; }

void CarListViewController::commitEditingStyle(kit::TableView&, kit::TableViewCellEditingStyle style,
                                               const kit::IndexPath& ip) {
    if (style == kit::TableViewCellEditingStyle::Delete) deleteCar(ip.section);
}

std::optional<std::string> CarListViewController::titleForDeleteConfirmationButton(kit::TableView&,
                                                                                  const kit::IndexPath&) {
    return std::string("删除");
}

std::optional<double> CarListViewController::heightForRow(kit::TableView&, const kit::IndexPath&) {
    return CarCell::kRowHeight;
}

std::optional<double> CarListViewController::heightForHeader(kit::TableView&, int) { return 0.01; }

std::optional<double> CarListViewController::heightForFooter(kit::TableView&, int section) {
    // The footer grows to make room for the panel under its row: a folder height of 200 gives 210,
    // and a height of 0 leaves the plain gap of 10.
    return kSectionGap + tableView->folderHeight(section);
}

std::shared_ptr<kit::View> CarListViewController::viewForFooter(kit::TableView&, int) {
    auto gap = std::make_shared<kit::View>();
    gap->backgroundColor = kit::Color::clear();
    return gap;
}

void CarListViewController::didSelectRow(kit::TableView& table, const kit::IndexPath& ip) {
    table.deselectRow(ip, true);
    // While a panel is open, a tap on any row only closes it; opening another row takes a second
    // tap.
    if (tableView->isFolderOpen()) {
        tableView->closeFolder();
        return;
    }
    if (!hasSection(ip.section)) return;
    openPanel(ip.section);
}

}  // namespace client
