/*
 * Shows each notice as a table section of two rows: a title line and the reply's floor. The
 * section number picks the notice through rowAt(), while titleText(), titleImage(), fillFloor(),
 * noticeRowHeight() and openNotice() supply what differs between lists.
 */
#include "src/user/ReplyNoticeList.h"

#include "kit/foundation/Text.h"
#include "kit/ui/Font.h"
#include "kit/ui/Image.h"

namespace client {

int ReplyNoticeList::numberOfRows(kit::TableView&, int) { return 2; }

std::shared_ptr<kit::TableViewCell> ReplyNoticeList::cellForRow(kit::TableView& tableView, const kit::IndexPath& ip) {
    // Rows never share cells: each has an identifier of its own.
    const std::string identifier = kit::text::format("cell%d%d", ip.section, ip.row);
    // Section 3 gives "cell30" and "cell31". The row is a single digit, so two positions cannot
    // form the same identifier, and a reused cell always comes from the same row kind.
    auto reused = tableView.dequeueReusableCell(identifier);
    const kit::Value& notice = rowAt(ip.section);
    if (ip.row == 0) {
        auto cell = reused ? reused : std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Default, identifier);
        cell->selectionStyle = kit::TableViewCellSelectionStyle::None;
        cell->separatorInset = {0, 0, 0, 0};
        cell->textLabel()->font = kit::Font::system(14);
        cell->textLabel()->textColor = kit::Color::lightGray();
        cell->textLabel()->setText(titleText(notice));
        const std::string image = titleImage();
        if (!image.empty()) cell->imageView()->image = kit::Image::named(image);
        return cell;
    }
    // The cast gives null when nothing was reused, and a new cell is then made.
    auto cell = std::dynamic_pointer_cast<DiscussDetailCell>(reused);
    if (!cell) cell = std::make_shared<DiscussDetailCell>(kit::TableViewCellStyle::Default, identifier);
    cell->separatorInset = {0, 0, 0, 0};
    fillFloor(*cell, notice);
    // Set after fillFloor(), so the button ends up hidden whatever the filling did to it.
    cell->zanBtn->hidden = true;
    return cell;
}

std::optional<double> ReplyNoticeList::heightForRow(kit::TableView&, const kit::IndexPath& ip) {
    return noticeRowHeight(rowAt(ip.section), ip.row);
}

std::optional<double> ReplyNoticeList::heightForHeader(kit::TableView&, int) { return 9; }

// Close to 0 but not 0, which a UIKit-style grouped table takes as a wish for its default footer
// height.
std::optional<double> ReplyNoticeList::heightForFooter(kit::TableView&, int) { return 0.0001; }

void ReplyNoticeList::didSelectRow(kit::TableView& tableView, const kit::IndexPath& ip) {
    tableView.deselectRow(ip, true);
    // Both rows of a section open the same notice.
    openNotice(rowAt(ip.section));
}

}  // namespace client
