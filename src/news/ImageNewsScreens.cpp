/*
 * Registers how each of these screen names is opened. The imageNews opener is handed the
 * navigation controller and shows its gallery itself, while the other names are factories that
 * build a controller from the data and return it.
 */
#include "src/news/ImageNewsScreens.h"

#include <memory>

#include "kit/ui/NavigationController.h"
#include "src/news/ArticleSkipController.h"
#include "src/news/ArticleViewController.h"
#include "src/news/NewsDetailController.h"
#include "src/news/NewsGroupController.h"
#include "src/news/ShowPhoto.h"
#include "src/ui/ScreenRouter.h"

namespace client {

void registerImageNewsScreens() {
    ScreenRouter::registerOpener("imageNews", [](kit::NavigationController& nav, const kit::Value& data) {
        ShowPhoto::open(nav.topViewController(), data);
    });
    // The fields are filled in before the controller is returned, so whoever shows it gets a page
    // that already knows its group.
    ScreenRouter::registerScreen("newsGroup", [](const kit::Value& data) {
        auto group = std::make_shared<NewsGroupController>();
        group->groupID = data.get("groupID").intValue();
        group->groupTitle = data.get("groupTitle").stringValue();
        return group;
    });
    ScreenRouter::registerScreen("relatedArticles", [](const kit::Value&) { return std::make_shared<ArticleViewController>(); });
    ScreenRouter::registerScreen("articleJump", [](const kit::Value&) { return std::make_shared<NewsDetailController>(); });
    ScreenRouter::registerScreen("articleSkip", [](const kit::Value& data) {
        auto page = std::make_shared<ArticleSkipController>();
        page->adUrl = data.get("url").stringValue();
        return page;
    });
}

}  // namespace client
