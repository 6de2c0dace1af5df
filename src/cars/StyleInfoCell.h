#pragma once
// A parameter row of the model parameter screen: name on the left, value
// on the right, two lines each at most.

#include <memory>

#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

namespace client {

class StyleInfoCell : public kit::TableViewCell {
public:
    StyleInfoCell();
    std::string_view className() const override { return "StyleInfoCell"; }

    std::shared_ptr<kit::Label> carParameterKey;
    std::shared_ptr<kit::Label> carParameterValue;
};

}  // namespace client
