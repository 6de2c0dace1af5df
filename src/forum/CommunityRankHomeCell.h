#pragma once
// A row of the rankings list: a strip with the ranking's icon, name and
// size that opens the ranking, and below it, when the ranking has them, up
// to four leading users whose avatars open their pages.

#include <memory>
#include <optional>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"
#include "src/forum/CommunityRankHomeCellDelegate.h"
#include "src/forum/CommunityRankModel.h"

namespace client {

class CommunityRankHomeCell : public kit::TableViewCell {
public:
    static constexpr int kAvatarTag = 100;
    // What fits the row's width.
    static constexpr std::size_t kMaxLeaders = 4;

    CommunityRankHomeCell(kit::TableViewCellStyle style, const std::string& reuseIdentifier);
    std::string_view className() const override { return "CommunityRankHomeCell"; }

    std::optional<CommunityRankModel> model;
    std::weak_ptr<CommunityRankHomeCellDelegate> delegate;
    std::shared_ptr<kit::Button> selectBtn;
    std::shared_ptr<kit::ImageView> rankIcon;
    std::shared_ptr<kit::Label> titleLabel;
    std::shared_ptr<kit::Label> memberLabel;

    void setModel(CommunityRankModel ranking);
    // An avatar button: the user at its tag − 100 goes to the delegate.
    void selectUserID(const kit::View& button);
};

}  // namespace client
