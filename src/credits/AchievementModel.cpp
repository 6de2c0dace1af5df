/*
 * Turns one reply entry into a model: nulls are converted first, and each field is then read from
 * that cleaned entry, which the model also keeps.
 */
#include "src/credits/AchievementModel.h"

#include <cmath>

#include "src/net/CommonUtils.h"

namespace client {

std::shared_ptr<AchievementModel> AchievementModel::initWithData(const kit::Value& data) {
    auto model = std::make_shared<AchievementModel>();
    kit::Value entry = data.isDict() ? data : kit::Value::dict();
    CommonUtils::convertNullData(entry);
    model->dataSource = entry;
    const kit::Value& e = entry;
    model->icon = e["icon"].stringValue();
    model->title = e["title"].stringValue();
    model->achievementID = e["achievementId"].integerValue();
    model->rank = e["curRank"].integerValue();
    const double times = e["times"].doubleValue();
    const double rankTimes = e["rankTimes"].doubleValue();
    // Three times out of a rankTimes of 4 gives 0.75, and 5 out of 4 gives 1.25: the value is not
    // capped at 1, so a reader must allow for more than a full bar.
    const double progress = rankTimes == 0 ? 0 : times / rankTimes;
    model->rankPrgress = std::isfinite(progress) ? progress : 0;
    model->curDes = e["curDesc"].stringValue();
    model->nextDes = e["nextDesc"].stringValue();
    model->nextLvDesc = e["nextLvDesc"].stringValue();
    model->priceID = e["prizeId"].integerValue();
    model->achivementType = e["actionType"].integerValue();
    model->isDefaultAch = e["isDefault"].integerValue() != 0;
    return model;
}

}  // namespace client
