#pragma once
// A coin income row: the reason and time on the left, "+N" in orange
// beside a coin on the right.

#include <memory>

#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"
#include "src/credits/MyTreasurePost.h"

namespace client {

class TreasureCell : public kit::TableViewCell {
public:
    static constexpr double kRowHeight = 60;

    TreasureCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    std::string_view className() const override { return "TreasureCell"; }

    std::shared_ptr<kit::Label> awardsLabel;
    std::shared_ptr<kit::Label> getWayLabel;
    std::shared_ptr<kit::Label> timeLabel;

    // Fills the labels; the record is not kept.
    void setPost(const MyTreasurePost& post);

private:
    void mainLayout();
};

}  // namespace client
