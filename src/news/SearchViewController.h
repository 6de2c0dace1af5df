#pragma once
// The search screen: the search header over three result lists (articles,
// posts, car series) stacked under its bar, at most one of them showing.
// Each search or next page is one request; only the reply of the latest
// request is shown, and a page that does not come is asked for again.

#include <cstdint>
#include <memory>
#include <string>

#include "kit/foundation/Value.h"
#include "src/news/NewsCommonController.h"
#include "src/news/SearchView.h"
#include "src/ui/HotViewDelegate.h"
#include "src/ui/SearchResultList.h"

namespace client {

class SearchViewController : public NewsCommonController, public SearchViewDelegate, public HotViewDelegate {
public:
    // The kinds.
    static constexpr std::int64_t kArticles = 1;
    static constexpr std::int64_t kPosts = 2;
    static constexpr std::int64_t kCars = 3;

    std::string_view className() const override { return "SearchViewController"; }

    // Set by the opener before the screen loads; replaced by each search.
    std::int64_t searchType = kArticles;
    std::string searchContent;
    std::shared_ptr<SearchView> search;
    std::shared_ptr<SearchResultList> articleList;
    std::shared_ptr<SearchResultList> postList;
    // Null while no car list is registered.
    std::shared_ptr<SearchResultList> carList;

    void setSearchType(std::int64_t type) { searchType = type; }
    // The list of a kind (null for an unknown kind).
    std::shared_ptr<SearchResultList> listOfKind(std::int64_t kind) const;

    void viewDidLoad() override;

    void cancelSearch() override;
    void noTextInSearch() override;
    void didSearchType(std::int64_t type, const std::string& content) override;

    // 1 the article list, 0 the post list, any other the car list.
    void loadMoreData(std::int64_t listCode) override;
    // 1 an article, 2 a car (uiInfo "type" 4 a series, else a model),
    // 4 an image news, 6 a news group.
    void pushToNextControllerWithType(std::int64_t type, const kit::Value& uiInfo, const kit::Value& dataInfo) override;
    void pushToDiscussDetail(std::int32_t postID, const std::string& userName, std::int32_t index,
                             const std::string& postUID, const std::string& title, const std::string& content,
                             bool isFinePost) override;

    // 0 a new search (page 1 of searchType), 1 the article list's page,
    // 2 the post list's, any other the car list's.
    void requestDataWithType(int code);

private:
    void handleReply(std::int64_t kind, std::int64_t page, const kit::Value& reply);
    // A page that did not come: the list asks for it again next time.
    void pageMissed(std::int64_t kind, std::int64_t page);
    void showEmptyResult(SearchResultList& list);

    // Counts the requests; a reply of any but the latest is dropped.
    std::uint64_t requestSerial_ = 0;
};

}  // namespace client
