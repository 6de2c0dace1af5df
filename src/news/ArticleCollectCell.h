#pragma once
// A row of the article lists (favourites, search results): the title on the
// left, the date and comment count below it, and on the right the middle
// band of the item's picture with a badge counting its pictures.

#include <memory>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"
#include "src/news/NewsModel.h"
#include "src/ui/ZanButton.h"

namespace client {

class ArticleCollectCell : public kit::TableViewCell {
public:
    explicit ArticleCollectCell(kit::TableViewCellStyle style = kit::TableViewCellStyle::Default,
                                std::string reuseIdentifier = "");
    std::string_view className() const override { return "ArticleCollectCell"; }

    std::shared_ptr<kit::Label> titleLabel;
    std::shared_ptr<kit::Label> timeLabel;
    std::shared_ptr<ZanButton> commentBtn;
    std::shared_ptr<kit::View> imageWindow;
    std::shared_ptr<kit::ImageView> articleImage;
    std::shared_ptr<ZanButton> imageCount;

    const std::shared_ptr<NewsModel>& model() const { return model_; }
    void setModel(std::shared_ptr<NewsModel> model);

private:
    void mainLayout();
    std::shared_ptr<NewsModel> model_;
};

}  // namespace client
