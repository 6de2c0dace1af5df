/*
 * Gives each new cell its own AttentionBtn and leaves all other work to the SocialUserCell
 * constructor.
 */
#include "src/user/AttentionCell.h"

#include <memory>
#include <utility>

#include "src/ui/AttentionBtn.h"

namespace client {

AttentionCell::AttentionCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : SocialUserCell(style, std::move(reuseIdentifier), std::make_shared<AttentionBtn>()) {}

}  // namespace client
