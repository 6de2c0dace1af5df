#pragma once
// How screens outside the news folder get the article list without
// including it: the news folder installs its maker at launch; until then
// none is made.

#include <functional>
#include <memory>

#include "kit/ui/Geometry.h"
#include "src/ui/ArticleListView.h"

namespace client {

class ArticleListHook {
public:
    using Maker = std::function<std::shared_ptr<ArticleListView>(const kit::Rect& frame)>;

    // A new list of that frame whose first refresh has begun (null when none
    // is installed); set its delegate right away.
    static std::shared_ptr<ArticleListView> make(const kit::Rect& frame);
    static void install(Maker maker);
};

}  // namespace client
