/*
 * Ties three screen names to factories, so openers need a name and a Value instead of the
 * controller classes. Each factory call builds a new controller.
 */
#include "src/posts/QuestionScreens.h"

#include <memory>

#include "src/posts/ExpertViewController.h"
#include "src/posts/QuestionDetailViewController.h"
#include "src/posts/QuestionListController.h"
#include "src/ui/ScreenRouter.h"

namespace client {

void registerQuestionScreens() {
    ScreenRouter::registerScreen("expertCertify", [](const kit::Value&) { return std::make_shared<ExpertViewController>(); });
    ScreenRouter::registerScreen("questions", [](const kit::Value&) { return std::make_shared<QuestionListController>(); });
    // The fields are filled in before the router receives the screen; the keys must match those
    // the question list pushes.
    ScreenRouter::registerScreen("questionDetail", [](const kit::Value& data) {
        auto screen = std::make_shared<QuestionDetailViewController>();
        screen->questionID = data["questionID"].stringValue();
        screen->isZan = data["isZan"].boolValue();
        // A missing or null count shows as 0.
        screen->favourites = data["favourites"];
        screen->comments = data["comments"].stringValue();
        return screen;
    });
}

}  // namespace client
