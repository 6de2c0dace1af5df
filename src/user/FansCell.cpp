/*
 * Builds a social row around a FansBtn, handing it to the shared base cell.
 */
#include "src/user/FansCell.h"

#include <memory>
#include <utility>

#include "src/user/FansBtn.h"

namespace client {

FansCell::FansCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : SocialUserCell(style, std::move(reuseIdentifier), std::make_shared<FansBtn>()) {}

}  // namespace client
