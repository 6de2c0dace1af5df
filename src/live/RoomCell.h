#pragma once
// A row of a live room's chat list: one label of any number of lines.

#include <memory>
#include <string>

#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

namespace client {

class RoomCell : public kit::TableViewCell {
public:
    RoomCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    std::string_view className() const override { return "RoomCell"; }

    void setRoomDataWithTextMsg(const std::string& text);
    std::shared_ptr<kit::Label> contentLab;
};

}  // namespace client
