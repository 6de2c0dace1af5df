#include "src/news/NewsScreens.h"

#include <memory>

#include "src/news/ArticleCollectView.h"
#include "src/news/DetailsViewController.h"
#include "src/ui/ArticleListHook.h"
#include "src/ui/ScreenRouter.h"

namespace client {

namespace {

std::shared_ptr<kit::ViewController> makeArticlePage(const kit::Value& data) {
    auto page = std::make_shared<DetailsViewController>();
    if (data.has("newsInfo")) {
        page->newsInfo = data.get("newsInfo");
        page->newsType = data.has("newsType") ? data.get("newsType").intValue() : 1;
        page->fatherType = data.get("fatherType").intValue();
    } else {
        // A push payload or a notice: the record itself.
        page->newsInfo = data;
    }
    return page;
}

}  // namespace

void registerNewsScreens() {
    ScreenRouter::registerScreen("article", makeArticlePage);
    // The favourites screen embeds the article list through the base.
    ArticleListHook::install([](const kit::Rect& frame) -> std::shared_ptr<ArticleListView> {
        return ArticleCollectView::initWithFrame(frame);
    });
}

}  // namespace client
