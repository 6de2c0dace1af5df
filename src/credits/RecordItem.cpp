/*
 * Copies five fields of one reply element into a struct of strings, so the rows need not go back
 * to the raw reply.
 */
#include "src/credits/RecordItem.h"

namespace client {

RecordItem RecordItem::fromReply(const kit::Value& element) {
    RecordItem item;
    item.goodsImgUrl = element.get("pic").stringValue();
    item.goodsNameStr = element.get("name").stringValue();
    item.goodsPriceStr = element.get("needAssets").stringValue();
    item.goodsTimeStr = element.get("exDate").stringValue();
    item.goodsNumStr = element.get("num").stringValue();
    return item;
}

}  // namespace client
