/*
 * Keeps one maker function in the current environment and calls it for each list requested. A
 * second install replaces the first, and installing an empty function makes `make` return null
 * again.
 */
#include "src/ui/ArticleListHook.h"

#include <utility>

#include "kit/foundation/Environment.h"

namespace client {

namespace {

struct InstalledArticleList {
    ArticleListHook::Maker maker;
};

InstalledArticleList& installedArticleList() { return kit::Environment::current().get<InstalledArticleList>(); }

}  // namespace

std::shared_ptr<ArticleListView> ArticleListHook::make(const kit::Rect& frame) {
    const auto& maker = installedArticleList().maker;
    return maker ? maker(frame) : nullptr;
}

void ArticleListHook::install(Maker maker) { installedArticleList().maker = std::move(maker); }

}  // namespace client
