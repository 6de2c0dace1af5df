/*
 * Turns one income record into three plain fields, replacing nulls before a key is read.
 */
#include "src/credits/MyTreasurePost.h"

#include "src/net/CommonUtils.h"

namespace client {

MyTreasurePost::MyTreasurePost(const kit::Value& data) {
    kit::Value record = data.isDict() ? data : kit::Value::dict();
    CommonUtils::convertNullData(record);
    // The const reference makes the lookups use the const operator[].
    const kit::Value& r = record;
    getWay = r["action_desc"].stringValue();
    getTime = r["get_time"].stringValue();
    awards = r["awards"].integerValue();
}

}  // namespace client
