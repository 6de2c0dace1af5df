/*
 * Opens an article page from article_id and imgUrl, which must be set before the view loads,
 * because viewDidLoad copies the id and uses the address there.
 */
#include "src/news/RelatedViewController.h"

#include "kit/media/ImageLoader.h"

namespace client {

void RelatedViewController::viewDidLoad() {
    DetailsViewController::viewDidLoad();
    titleLab->setText("");
    timeLab->setText("");
    if (!imgUrl.empty()) kit::ImageLoader::shared().setImage(imageView, imgUrl, imageView->image);
    articleID = article_id;
    showLikedState();
    showCollectedState();
}

// Whatever it is asked, the page's own article, with the header filled.
void RelatedViewController::getArticleHotCommentWithActicleID(int, bool) {
    DetailsViewController::getArticleHotCommentWithActicleID(article_id, true);
}

// The argument is dropped, so the page loads article_id even when a caller passes another id.
void RelatedViewController::loadRequestWebPageWithAid(int) {
    DetailsViewController::loadRequestWebPageWithAid(article_id);
}

}  // namespace client
