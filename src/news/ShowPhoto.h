#pragma once
// Opens an image-news article in the picture gallery: from the article
// dictionary a screen already holds, or fetched from the news service by
// id.  It keeps nothing beyond one call; a fetch in flight keeps the loader
// alive until its reply is handled.

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/foundation/Value.h"
#include "kit/media/BrowserPhoto.h"
#include "kit/ui/ViewController.h"

namespace client {

class NewsGalleryController;

class ShowPhoto : public std::enable_shared_from_this<ShowPhoto> {
public:
    static std::shared_ptr<ShowPhoto> make() { return std::shared_ptr<ShowPhoto>(new ShowPhoto()); }

    std::vector<kit::BrowserPhotoPtr> photos;
    std::int32_t photoActicleID = 0;
    // The screen whose navigation stack the gallery goes on.
    std::weak_ptr<kit::ViewController> weak_self;

    // Builds the gallery from the article and pushes it; returns it (null
    // when the screen is gone).
    std::shared_ptr<NewsGalleryController> showImageNewsWithDic(const kit::Value& article);
    // Fetches photoActicleID, then opens it.
    void loadPhotoData();

    // The photo records of an article's sections: images from
    // "imageOriginal", captions from "content"; entries that are not
    // dictionaries or carry no address are passed over.
    static std::vector<kit::BrowserPhotoPtr> photosOfArticle(const kit::Value& article);
    // How a screen opens an image-news item: at once with its "sections",
    // else fetched by "bizId" (or "id" without one).
    static void open(const std::shared_ptr<kit::ViewController>& from, const kit::Value& item);

private:
    ShowPhoto() = default;
};

}  // namespace client
