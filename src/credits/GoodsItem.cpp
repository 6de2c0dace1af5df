/*
 * Copies one goods element into a GoodsItem as text. Keys and fields differ in name: "title" fills
 * goodsNameStr, "name" fills goodsDescribeStr and "needAssets" fills priceStr.
 */
#include "src/credits/GoodsItem.h"

namespace client {

GoodsItem GoodsItem::fromReply(const kit::Value& element) {
    GoodsItem item;
    item.goodsID = element.get("id").stringValue();
    item.goodsImgStr = element.get("pic").stringValue();
    item.goodsNameStr = element.get("title").stringValue();
    item.goodsDescribeStr = element.get("name").stringValue();
    item.hotImgStr = element.get("hasScript").stringValue();
    item.priceStr = element.get("needAssets").stringValue();
    return item;
}

}  // namespace client
