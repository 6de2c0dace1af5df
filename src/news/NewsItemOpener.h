#pragma once
// What a tapped news feed item or banner opens, shared by the news home and
// the news group list: a web page, a live room, a post or an image-news
// gallery.

#include "kit/foundation/Value.h"
#include "kit/ui/ViewController.h"

namespace client {

class NewsItemOpener {
public:
    // An advert's page ("adUrl"), else the item's own "url"; with neither, nothing.
    static void openWebPage(kit::ViewController& from, const kit::Value& uiInfo, const kit::Value& dataInfo);
    // A live room, after the login gate; status 5 is a replay.
    static void openLive(kit::ViewController& from, const kit::Value& uiInfo);
    static void openPost(kit::ViewController& from, const kit::Value& dataInfo);
    static void openImageNews(const std::shared_ptr<kit::ViewController>& from, const kit::Value& dataInfo);
};

}  // namespace client
