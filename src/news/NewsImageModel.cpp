/*
 * Reads a picture's texts out of its dictionary, or wraps a bare address, and keeps the source
 * value in dataDic.
 */
#include "src/news/NewsImageModel.h"

#include <utility>

#include "src/net/CommonUtils.h"

namespace client {

NewsImageModel::NewsImageModel(kit::Value data) : dataDic(std::move(data)) {
    CommonUtils::convertNullData(dataDic);
    content = dataDic.get("content").stringValue();
    url = dataDic.get("image").stringValue();
    originUrl = dataDic.get("imageOriginal").stringValue();
}

NewsImageModel NewsImageModel::address(const kit::Value& url) {
    NewsImageModel m;
    m.dataDic = url;
    // A value that is not a string leaves url empty.
    if (url.isString()) m.url = url.str();
    return m;
}

}  // namespace client
