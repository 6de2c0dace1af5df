#pragma once
// A row of the comparison table: in the name column one 75-point label with
// the parameter name; in the value table one 100-point label per column,
// made on demand and kept when the cell is reused.

#include <memory>
#include <vector>

#include "kit/ui/Color.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"
#include "src/compare/CarCompareContentModel.h"
#include "src/compare/CarCompareTitleModel.h"

namespace client {

class CarCompareTitleCell : public kit::TableViewCell {
public:
    static constexpr double kColumnWidth = 100;
    static constexpr double kRowHeight = 50;

    explicit CarCompareTitleCell(kit::TableViewCellStyle style = kit::TableViewCellStyle::Default,
                                 std::string reuseIdentifier = "cell");
    std::string_view className() const override { return "CarCompareTitleCell"; }

    std::vector<std::shared_ptr<kit::Label>> labelArray;
    std::shared_ptr<CarCompareTitleModel> titleModel() const { return titleModel_; }
    std::shared_ptr<CarCompareContentModel> contentModel;

    void setTitleModel(std::shared_ptr<CarCompareTitleModel> model);
    void setTitle(const std::string& text, std::size_t index, const kit::Color& background);
    std::shared_ptr<kit::Label> addLabelWithIndex(std::size_t index);

private:
    std::shared_ptr<CarCompareTitleModel> titleModel_;
};

}  // namespace client
