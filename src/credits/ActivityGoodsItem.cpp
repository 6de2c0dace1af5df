#include "src/credits/ActivityGoodsItem.h"

namespace client {

ActivityGoodsItem ActivityGoodsItem::fromReply(const kit::Value& element) {
    ActivityGoodsItem item;
    item.goodsID = element.get("id").stringValue();
    item.timeStr = element.get("title").stringValue();
    // Only a text ends the offer; a number or null leaves the end unsaid.
    const kit::Value& deadline = element.get("deadline");
    item.timeEndStr = deadline.isString() ? deadline.str() : std::string();
    item.titleStr = element.get("name").stringValue();
    item.surplusStr = element.get("rest").stringValue();
    item.priceStr = element.get("needAssets").stringValue();
    item.goodsImgUrl = element.get("pic").stringValue();
    return item;
}

}  // namespace client
