/*
 * Turns one banner dictionary into plain fields for the carousel and keeps the dictionary itself
 * beside them.
 */
#include "src/news/NewsBannerModel.h"

#include <utility>

#include "src/net/CommonUtils.h"

namespace client {

NewsBannerModel::NewsBannerModel(kit::Value data) : dataDic(std::move(data)) {
    // Runs before the reads below, so the fields and the kept dictionary both come from the
    // cleaned data.
    CommonUtils::convertNullData(dataDic);
    const kit::Value& c = dataDic;
    articleUrl = c.get("url").stringValue();
    articleID = c.get("bizId").intValue();
    imageMidUrl = c.get("banner").stringValue();
    imageMaxUrl = c.get("bannerOriginal").stringValue();
    readCount = c.get("readCount").intValue();
    title = c.get("title").stringValue();
    source = c.get("source").stringValue();
    adUrl = c.get("adUrl").stringValue();
    bannerType = c.get("type").intValue();
    // An age without a text becomes an empty string.
    timeGap = CommonUtils::relativeTimeText(c.get("timeGap").integerValue()).value_or("");
    liveTime = c.get("showtime").stringValue();
    liveStatus = c.get("status").integerValue();
    uid = c.get("uid").stringValue();
}

}  // namespace client
