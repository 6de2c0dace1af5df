#include "src/news/SearchResultLists.h"

namespace client {

// The article and post lists arrive with their own branch; until then the
// screen lists car series alone.
std::shared_ptr<SearchResultList> makeArticleResultList(const kit::Rect&) { return nullptr; }
std::shared_ptr<SearchResultList> makePostResultList(const kit::Rect&) { return nullptr; }

}  // namespace client
