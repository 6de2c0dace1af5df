#pragma once
// The "系统通知" list of the message centre: one row a notice from the
// service itself.  A tapped notice names what it is about by its type: a
// board (2 or less), a post (3, 4, 6, 7) or the credit mall (10); the host
// opens it.

#include <memory>

#include "src/user/NoticeListView.h"

namespace client {

class SystemNotiView : public NoticeListView {
public:
    static constexpr const char* kCellIdentifier = "systemNotificationCell";

    static std::shared_ptr<SystemNotiView> initWithFrame(const kit::Rect& frame);
    std::string_view className() const override { return "SystemNotiView"; }

    // A notice's row height: its text at width W - 85 in 14 pt, at least 17, plus 44.
    static double rowHeight(const kit::Value& notice);

    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, const kit::IndexPath& ip) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath& ip) override;
    std::optional<double> heightForHeader(kit::TableView&, int section) override;
    std::optional<double> heightForFooter(kit::TableView&, int section) override;
    void didSelectRow(kit::TableView&, const kit::IndexPath& ip) override;

    explicit SystemNotiView(const kit::Rect& frame);
};

}  // namespace client
