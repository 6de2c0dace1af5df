#pragma once
// A level row of the achievement card: the level on the left, the title it
// gives on the right, a hairline on top.

#include <memory>

#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

namespace client {

class AchievementInfoCell : public kit::TableViewCell {
public:
    AchievementInfoCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    std::string_view className() const override { return "AchievementInfoCell"; }

    std::shared_ptr<kit::Label> keyLab;
    std::shared_ptr<kit::Label> volueLab;

private:
    void initView();
};

}  // namespace client
