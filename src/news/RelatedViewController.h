#pragma once
// The article page for an article known only by its id and picture (a
// related-article link of an article body): the header fills from the
// article's detail instead of a list's record.

#include <cstdint>
#include <string>

#include "src/news/DetailsViewController.h"

namespace client {

class RelatedViewController : public DetailsViewController {
public:
    std::string_view className() const override { return "RelatedViewController"; }

    std::int32_t article_id = 0;
    std::string imgUrl;

    void viewDidLoad() override;
    void getArticleHotCommentWithActicleID(int aid, bool updateTitleInfo) override;
    void loadRequestWebPageWithAid(int aid) override;
};

}  // namespace client
