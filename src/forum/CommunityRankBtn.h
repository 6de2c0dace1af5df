#pragma once
// One place of a ranking's podium: the avatar with its place badge (orange
// for first place, dark otherwise), and under it the name, identity and score.

#include <memory>
#include <optional>

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "src/forum/RankPerson.h"

namespace client {

class CommunityRankBtn : public kit::Button {
public:
    explicit CommunityRankBtn(const kit::Rect& frame);
    std::string_view className() const override { return "CommunityRankBtn"; }

    std::shared_ptr<kit::ImageView> headIcon;
    std::shared_ptr<kit::Label> textLabel;        // the name
    std::shared_ptr<kit::Label> detailTextLabel;  // the score
    std::shared_ptr<kit::Label> rankLabel;        // the place badge
    std::shared_ptr<kit::Label> idLabel;          // the identity
    std::optional<RankPerson> person;

    // type is not used by the podium.
    void setPerson(const RankPerson& ranked, int type);

private:
    double scoreY_ = 0;
};

}  // namespace client
