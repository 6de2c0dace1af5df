/*
 * Turns an article dictionary into photo records and a gallery, and pushes the gallery onto a
 * screen's navigation stack. The usual way in is open(), which compares what the item already
 * carries with what the gallery needs: with sections it goes straight to showImageNewsWithDic,
 * otherwise loadPhotoData fetches the article and its reply joins the same path. The screen is
 * held weakly throughout, so a reply that arrives after it has gone pushes nothing.
 */
#include "src/news/ShowPhoto.h"

#include <string>

#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/net/CommonUtils.h"
#include "src/net/NewsRequest.h"
#include "src/news/ArticleFavorites.h"
#include "src/news/NewsGalleryController.h"
#include "src/session/CollectionData.h"

namespace client {

namespace {

// A null "sections" is read as none.
bool carriesSections(const kit::Value& article) {
    // An empty list, or a value that is not a list, still counts as carried: such an article opens
    // a gallery without photos instead of being fetched.
    return article.isDict() && article.has("sections") && !article.get("sections").isNull();
}

}  // namespace

std::vector<kit::BrowserPhotoPtr> ShowPhoto::photosOfArticle(const kit::Value& article) {
    std::vector<kit::BrowserPhotoPtr> out;
    const kit::Value& sections = article.get("sections");
    if (!sections.isArray()) return out;
    for (const kit::Value& section : sections.arr()) {
        if (!section.isDict()) continue;
        const std::string address = section.get("imageOriginal").stringValue();
        // A section with a caption but no picture is dropped whole, so a photo's position can be
        // lower than that of its section.
        if (address.empty()) continue;
        out.push_back(kit::BrowserPhoto::make(address, section.get("content").stringValue()));
    }
    return out;
}

std::shared_ptr<NewsGalleryController> ShowPhoto::showImageNewsWithDic(const kit::Value& article) {
    photos = photosOfArticle(article);
    auto gallery = std::make_shared<NewsGalleryController>(photos);
    gallery->photoDic = article;
    gallery->titleStr = article.get("title").stringValue();
    gallery->articleID = article.get("id").intValue();
    gallery->commentsStr = std::to_string(article.get("commentsCount").intValue());
    gallery->likesStr = std::to_string(article.get("favorites").intValue());
    const std::string id = std::to_string(gallery->articleID);
    gallery->isCollection = CollectionData::hasCollectArticle(id);
    if (ArticleFavorites::getArticleIsFavoritesByAid(id)) gallery->isLike = true;
    // The stack is looked up last: with no screen or no navigation controller the gallery is
    // discarded, though photos has already been replaced.
    auto from = weak_self.lock();
    auto nav = from ? from->navigationController() : nullptr;
    if (!nav) return nullptr;
    nav->pushViewController(gallery, true);
    return gallery;
}

void ShowPhoto::loadPhotoData() {
    kit::ProgressHUD::showWithStatus("加载中...");
    // Both callbacks hold the loader, because open() lets go of its own reference as soon as it
    // returns. This needs a loader owned by a shared_ptr, which make() ensures.
    auto keep = shared_from_this();
    NewsRequest::getNewsDetailWithType(
        1, photoActicleID, 0,
        [keep](kit::Value reply, kit::Value) {
            // The transport has already said "服务器异常"; the article may well be there.
            const int status = reply.get("result").get("status").intValue();
            if (status == -1 || status == -2) return;
            const kit::Value& article = reply.get("article");
            // A missing article and one without sections both fall through to the message below.
            if (carriesSections(article)) {
                kit::ProgressHUD::dismiss();
                keep->showImageNewsWithDic(article);
                return;
            }
            kit::ProgressHUD::showErrorWithStatus("该文章已被作者删除...");
        },
        [keep](const kit::HttpError&) { kit::ProgressHUD::showErrorWithStatus("网络异常"); });
}

void ShowPhoto::open(const std::shared_ptr<kit::ViewController>& from, const kit::Value& item) {
    if (!from || !item.isDict()) return;
    auto loader = make();
    loader->weak_self = from;
    if (carriesSections(item)) {
        loader->showImageNewsWithDic(item);
        return;
    }
    loader->photoActicleID = CommonUtils::bizIdOrId(item).intValue();
    loader->loadPhotoData();
}

}  // namespace client
