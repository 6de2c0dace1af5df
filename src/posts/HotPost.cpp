#include "src/posts/HotPost.h"

#include <utility>

#include "src/net/CommonUtils.h"

namespace client {

HotPost::HotPost(const kit::Value& data) {
    if (data.isDict()) dataDic = data;
    CommonUtils::convertNullData(dataDic);
    const kit::Value& d = std::as_const(dataDic);
    carType = d["car_type"].stringValue();
    content = d["content"].stringValue();
    headUrl = d["icon"].stringValue();
    timeLast = d["createtime"].stringValue();
    nickName = d["nickname"].stringValue();
    questionID = d["id"];
    qType = d["qtype"].stringValue();
    // Counts are read as 32-bit numbers, as the list always sent them.
    favourites = d["favourites"].intValue();
    commentsCount = d["comments"].intValue();
}

}  // namespace client
