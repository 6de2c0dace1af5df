#pragma once
// A table row with a title on the left and a small grey value on the right.

#include <memory>
#include <string>

#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

namespace client {

class NumberCell : public kit::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "plateDetailCell";

    explicit NumberCell(kit::TableViewCellStyle style = kit::TableViewCellStyle::Default,
                        std::string reuseIdentifier = kReuseIdentifier);
    std::string_view className() const override { return "NumberCell"; }

    std::shared_ptr<kit::Label> numberLabel;

private:
    void mainLayout();
};

}  // namespace client
