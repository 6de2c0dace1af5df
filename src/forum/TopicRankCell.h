#pragma once
// A row of a ranking: place (a medal behind the first three), avatar, name,
// heat or score, and the "已获奖" tag.  A topic's heat ranking fills it from
// a TopicRankModel and places it by section (0: the user's own best place,
// in orange on the right); a community ranking fills it from a RankPerson.

#include <memory>
#include <optional>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"
#include "src/forum/RankPerson.h"
#include "src/forum/TopicRankModel.h"
#include "src/ui/UserImageView.h"

namespace client {

class TopicRankCell : public kit::TableViewCell {
public:
    TopicRankCell(kit::TableViewCellStyle style, const std::string& reuseIdentifier);
    std::string_view className() const override { return "TopicRankCell"; }

    std::shared_ptr<kit::Label> ranking;
    std::shared_ptr<kit::ImageView> rankingImage;
    std::shared_ptr<UserImageView> photoImage;
    std::shared_ptr<kit::Label> nickName;
    std::shared_ptr<kit::Label> hotLabel;
    std::shared_ptr<kit::Label> idLabel;
    bool isMyself = false;
    std::shared_ptr<kit::Button> awardBtn;
    std::optional<TopicRankModel> model;
    std::optional<RankPerson> person;

    void setModel(const TopicRankModel& entry);
    // 0: the user's own row; any other section: a row of the ranking.
    void setDetail(int section);
    // type 1: the "网红榜", whose rows show the identity under the name.
    void setPerson(const RankPerson& ranked, int type);

private:
    void mainLayout();
    // The award tag after the name as it now stands.
    void placeAwardTag();
};

}  // namespace client
