#include "src/forum/ForumScreens.h"

#include <algorithm>

#include "src/forum/CarPlateController.h"
#include "src/forum/CommunityRankDetailController.h"
#include "src/forum/CommunityRankHomeController.h"
#include "src/forum/TopicBaseController.h"
#include "src/forum/TopicHomeController.h"
#include "src/forum/TopicRankController.h"
#include "src/ui/ScreenRouter.h"

namespace client {

void registerForumScreens() {
    ScreenRouter::registerScreen("carPlate", [](const kit::Value& data) {
        auto board = std::make_shared<CarPlateController>();
        const std::int64_t id = data["tagID"].integerValue();
        board->tagID = id > 0 ? id : 0;
        board->platename = data["platename"].stringValue();
        board->carSeriesID = std::max<std::int64_t>(0, data["carSeriesID"].integerValue());
        return board;
    });
    // {"id", "title"} from a topic link, or {"topic": a topic dictionary} from a list.
    ScreenRouter::registerScreen("topic", [](const kit::Value& data) {
        auto page = std::make_shared<TopicHomeController>();
        if (data["topic"].isDict()) page->model = TopicModel::initWithData(data["topic"]);
        page->topicTempID = std::max<std::int64_t>(0, data["id"].integerValue());
        return page;
    });
    // {"postTheme": the topics the opener already holds}, shown without a request.
    ScreenRouter::registerScreen("topicList", [](const kit::Value& data) {
        auto list = std::make_shared<TopicBaseController>();
        if (data["postTheme"].isArray()) list->firstDataSource = data["postTheme"];
        return list;
    });
    // {"id": the topic's id, "title": its name}, from the prizes' "查看排名".
    ScreenRouter::registerScreen("topicRank", [](const kit::Value& data) {
        auto ranking = std::make_shared<TopicRankController>();
        ranking->model.topicID = std::max<std::int64_t>(0, data["id"].integerValue());
        ranking->model.topicTitle = data["title"].stringValue();
        return ranking;
    });
    ScreenRouter::registerScreen("communityRank",
                                 [](const kit::Value&) { return std::make_shared<CommunityRankHomeController>(); });
    // {"ranking": a ranking of the list}, or the ranking's keys themselves.
    ScreenRouter::registerScreen("communityRankDetail", [](const kit::Value& data) {
        auto detail = std::make_shared<CommunityRankDetailController>();
        detail->detailModel = CommunityRankModel::initWithData(data["ranking"].isDict() ? data["ranking"] : data);
        return detail;
    });
}

}  // namespace client
