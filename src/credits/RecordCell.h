#pragma once
// One exchange in the records list: the goods picture at the left, its name,
// the price in coins, the date and the quantity, in a 100-point row.

#include <memory>
#include <string>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"
#include "src/credits/RecordItem.h"

namespace client {

class RecordCell : public kit::TableViewCell {
public:
    static constexpr double kRowHeight = 100;

    explicit RecordCell(kit::TableViewCellStyle style = kit::TableViewCellStyle::Default, std::string reuseIdentifier = "");
    std::string_view className() const override { return "RecordCell"; }

    std::shared_ptr<kit::ImageView> goodsImg;
    std::shared_ptr<kit::Label> goodsName;
    std::shared_ptr<kit::Label> goodsPrice;
    std::shared_ptr<kit::Label> goodsTime;
    std::shared_ptr<kit::Label> goodsNum;

    void reloadData(const RecordItem& item);
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::ImageView> coinImg_;
    std::shared_ptr<kit::View> line_;
};

}  // namespace client
