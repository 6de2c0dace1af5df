/*
 * Two router names each get a factory that makes a new composer, copies the opener's data into it
 * and returns it. Both run the same filling step, so they accept the same keys. Nothing can be
 * opened under these names until the registration has run.
 */
#include "src/posts/ComposeScreens.h"

#include <memory>

#include "src/posts/CarPlateDistributeController.h"
#include "src/ui/ScreenRouter.h"

namespace client {

namespace {

// The opener's inputs: "carChooseData", "tagID", "platename", "isNoticePost",
// "isTopicPost", "topicModel" {"topicTitle", "isAnonymous"}, "tagModel"
// {"countryID", "areaID"} and "originContent"; anything missing stays unset.
void fillComposer(DiscussDistributeController& composer, const kit::Value& data) {
    // Dictionaries are copied only when present, which keeps the composer's own default otherwise.
    // The plain values below are assigned every time, from whatever a missing key converts to.
    if (data["carChooseData"].isDict()) composer.carChooseData = data["carChooseData"];
    composer.tagID = data["tagID"].integerValue();
    composer.platename = data["platename"].stringValue();
    composer.isNoticePost = data["isNoticePost"].boolValue();
    composer.isTopicPost = data["isTopicPost"].boolValue();
    if (data["topicModel"].isDict()) composer.topicModel = TopicModel::fromValue(data["topicModel"]);
    if (data["tagModel"].isDict()) composer.tagModel = TagDetailModel::fromValue(data["tagModel"]);
    composer.originContent = data["originContent"].stringValue();
}

}  // namespace

void registerPostComposeScreens() {
    ScreenRouter::registerScreen("postCompose", [](const kit::Value& data) {
        auto composer = std::make_shared<DiscussDistributeController>();
        fillComposer(*composer, data);
        return composer;
    });
    // Filling works here too because this controller is passed as a DiscussDistributeController.
    ScreenRouter::registerScreen("carPlateCompose", [](const kit::Value& data) {
        auto composer = std::make_shared<CarPlateDistributeController>();
        fillComposer(*composer, data);
        return composer;
    });
}

}  // namespace client
