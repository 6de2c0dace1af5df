#pragma once
// A row of the follows list, its relation button a `AttentionBtn`.

#include <string>

#include "src/user/SocialUserCell.h"

namespace client {

class AttentionCell : public SocialUserCell {
public:
    AttentionCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    std::string_view className() const override { return "AttentionCell"; }
};

}  // namespace client
