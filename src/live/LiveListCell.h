#pragma once
// One room of the room list: the middle band of its cover, the title along
// the bottom, the anchor's avatar and a status bar coloured by the room's
// state (booked, live, replay, other).

#include <memory>
#include <string>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"
#include "src/net/LiveListModel.h"

namespace client {

class LiveListCell : public kit::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "LiveListCell";
    std::string_view className() const override { return "LiveListCell"; }

    explicit LiveListCell(kit::TableViewCellStyle style = kit::TableViewCellStyle::Default,
                          std::string reuseIdentifier = kReuseIdentifier);

    // The row's height on a screen of this width.
    static double rowHeight(double screenWidth) { return screenWidth * 160 / 375; }

    std::shared_ptr<kit::ImageView> bgImageView;
    std::shared_ptr<kit::Label> titleLabel;
    std::shared_ptr<kit::ImageView> headImageView;
    std::shared_ptr<kit::Label> statusLabel;
    std::shared_ptr<kit::View> statusBgView;
    LiveListModelPtr model;

    void setModel(LiveListModelPtr record);

private:
    void mainLayout();
};

}  // namespace client
