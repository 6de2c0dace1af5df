#pragma once
// A notice list of replies: two rows a notice, a title row (grey 14-point
// text, an optional picture) and the reply drawn by the post floor cell,
// 9 points between notices.  Each row keeps a cell of its own.  Subclasses
// say what the rows hold, how tall the floor is and what a tap opens.

#include <memory>
#include <string>

#include "src/posts/DiscussDetailCell.h"
#include "src/user/NoticeListView.h"

namespace client {

class ReplyNoticeList : public NoticeListView {
public:
    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, const kit::IndexPath& ip) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath& ip) override;
    std::optional<double> heightForHeader(kit::TableView&, int section) override;
    std::optional<double> heightForFooter(kit::TableView&, int section) override;
    void didSelectRow(kit::TableView&, const kit::IndexPath& ip) override;

protected:
    using NoticeListView::NoticeListView;
    // The title row's text and picture ("" for none).
    virtual std::string titleText(const kit::Value& notice) const = 0;
    virtual std::string titleImage() const { return ""; }
    // Fills the floor cell with the notice's reply and wires its reply button.
    virtual void fillFloor(DiscussDetailCell& cell, const kit::Value& notice) = 0;
    virtual double noticeRowHeight(const kit::Value& notice, int row) const = 0;
    virtual void openNotice(const kit::Value& notice) = 0;
};

}  // namespace client
