#pragma once
// A row of the fans list, its relation button a `FansBtn`.

#include <string>

#include "src/user/SocialUserCell.h"

namespace client {

class FansCell : public SocialUserCell {
public:
    FansCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    std::string_view className() const override { return "FansCell"; }
};

}  // namespace client
