/*
 * Builds a banner by copying four fields of the reply as text; the reply's "goodsId" key fills
 * goodsID.
 */
#include "src/credits/BannerItem.h"

namespace client {

BannerItem BannerItem::fromReply(const kit::Value& element) {
    BannerItem item;
    item.type = element.get("type").stringValue();
    item.goodsID = element.get("goodsId").stringValue();
    item.banner = element.get("banner").stringValue();
    item.adUrl = element.get("adUrl").stringValue();
    return item;
}

}  // namespace client
