/*
 * Shows each notice as a section of its own with a single row, so the section number, not the row,
 * picks the notice. Heights are measured from the text, cells are filled through a GrabePost, and
 * a tap is passed to the delegate according to the notice's type.
 */
#include "src/user/SystemNotiView.h"

#include <algorithm>

#include "kit/foundation/Screen.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "src/session/Users.h"
#include "src/user/GrabeListCell.h"
#include "src/user/GrabePost.h"

namespace client {

namespace {

constexpr double kSystemGap = 0.000001;

}  // namespace

SystemNotiView::SystemNotiView(const kit::Rect& frame) : NoticeListView(frame, kSystemNotices, "暂时还没有消息噢～") {}

std::shared_ptr<SystemNotiView> SystemNotiView::initWithFrame(const kit::Rect& frame) {
    // Construction alone does not build the view; build() follows once a shared_ptr owns it.
    auto view = std::make_shared<SystemNotiView>(frame);
    view->build();
    return view;
}

double SystemNotiView::rowHeight(const kit::Value& notice) {
    const double W = kit::Screen::main().width;
    kit::Label label(kit::Rect{0, 0, W - 85, 20});
    label.font = kit::Font::system(14);
    // No line limit, so the text wraps at the given width. The font and text must be set before
    // sizeToFit() measures them.
    label.numberOfLines = 0;
    label.setText(notice["content"].stringValue());
    label.sizeToFit();
    // A text 51 high gives a row of 95; one of 17 or less gives 61.
    return std::max(label.frame().height, 17.0) + 44;
}

int SystemNotiView::numberOfRows(kit::TableView&, int) { return 1; }

std::shared_ptr<kit::TableViewCell> SystemNotiView::cellForRow(kit::TableView& tableView, const kit::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<GrabeListCell>(tableView.dequeueReusableCell(kCellIdentifier));
    if (!cell) cell = std::make_shared<GrabeListCell>(kit::TableViewCellStyle::Default, kCellIdentifier);
    cell->photoImage->innerImage->image = kit::Image::named("us_notification_portrait");
    cell->setSystemNotipost(GrabePost::initWithSystemData(rowAt(ip.section)));
    return cell;
}

std::optional<double> SystemNotiView::heightForRow(kit::TableView&, const kit::IndexPath& ip) {
    return rowHeight(rowAt(ip.section));
}

std::optional<double> SystemNotiView::heightForHeader(kit::TableView&, int section) {
    // The first notice gets 9 points above it, the others next to nothing.
    return section == 0 ? 9 : kSystemGap;
}

std::optional<double> SystemNotiView::heightForFooter(kit::TableView&, int) { return kSystemGap; }

void SystemNotiView::didSelectRow(kit::TableView& tableView, const kit::IndexPath& ip) {
    // Done first, so the highlight also goes when the tap leads nowhere.
    tableView.deselectRow(ip, true);
    auto cell = std::dynamic_pointer_cast<GrabeListCell>(tableView.cellForRow(ip));
    auto d = delegate.lock();
    if (!cell || !d) return;
    const GrabePost& notice = cell->systemNotipost();
    const std::int64_t type = notice.notiType;
    // Takes in 0 and negative types too. Types 5, 8, 9 and those above 10 match no branch and open
    // nothing.
    if (type <= 2) {
        d->pushToNextControllerWithType(0, kit::Value(), notice.dataSource);
    } else if (type == 3 || type == 4 || type == 6 || type == 7) {
        d->pushToDiscussDetail(std::int32_t(notice.dataSource["target"].intValue()), Users::nickname(), 0,
                               Users::getUID(), "", "", false);
    } else if (type == 10) {
        d->pushToNextControllerWithType(1, kit::Value(), notice.dataSource);
    }
}

}  // namespace client
