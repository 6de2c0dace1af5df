#pragma once
// A row of the titles screen: the achievement's picture with its level, its
// title and level text, the bar to the next level with the task for it, the
// "设为默认称号" toggle and the "领奖" button.

#include <memory>

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LinearProgressBar.h"
#include "kit/ui/TableViewCell.h"
#include "src/credits/AchievementModel.h"
#include "src/credits/AchievementSetDelegate.h"
#include "src/ui/ZanButton.h"

namespace client {

class AchievementCell : public kit::TableViewCell {
public:
    static constexpr double kRowHeight = 210;

    AchievementCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    std::string_view className() const override { return "AchievementCell"; }

    std::shared_ptr<kit::ImageView> achievementImage;
    std::shared_ptr<kit::Label> rankLabel;
    std::shared_ptr<kit::Label> achivementNameLabel;
    std::shared_ptr<kit::Label> totalLabel;
    std::shared_ptr<kit::LinearProgressBar> progressView;
    std::shared_ptr<kit::Label> taskLabel;
    std::shared_ptr<kit::Label> needLabel;
    std::shared_ptr<ZanButton> setAwardBtn;
    std::shared_ptr<kit::Button> awardBtn;
    std::shared_ptr<AchievementModel> model;
    std::weak_ptr<AchievementSetDelegate> delegate;

    void setModel(const std::shared_ptr<AchievementModel>& m, bool isDefault);
    // The toggle's look: the chosen picture and no touches for the default.
    void setDefault(bool isDefault);
    // true: an award waits (orange "领奖", full bar, the level reached).
    void setAchievementStatus(bool waiting);
    void setAchievement();
    void getAward();

private:
    void mainLayout();
};

}  // namespace client
