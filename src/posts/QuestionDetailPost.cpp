/*
 * Walks the list of turns once, filling two parallel arrays and picking up each side's identity on
 * the way. Entries that are not dictionaries are left out of both arrays, though dataSource keeps
 * them.
 */
#include "src/posts/QuestionDetailPost.h"

#include <utility>

#include "src/net/CommonUtils.h"

namespace client {

QuestionDetailPost::QuestionDetailPost(const kit::Value& entries) {
    if (!entries.isArray()) return;
    dataSource = entries;
    for (const kit::Value& raw : entries.arr()) {
        if (!raw.isDict()) continue;
        kit::Value e = raw;
        CommonUtils::convertNullData(e);
        const kit::Value& entry = std::as_const(e);
        const bool asker = entry["ctype"].intValue() == 1;
        contentType.push_back(asker ? 1 : 0);
        // A turn without text is kept as an empty one, so the sides stay in step.
        contentInfo.push_back(entry["content"].stringValue());
        // A side's uid also marks it as found: once it is set, later turns no longer change that
        // side's picture, name or car type.
        kit::Value& uid = asker ? askPersonUID : answerPersonUID;
        if (!uid.isNull() || !entry.has("uid")) continue;
        uid = entry["uid"];
        (asker ? askPersonheadUrl : answerPersonheadUrl) = entry["icon"].stringValue();
        (asker ? askPersonheadName : answerPersonheadName) = entry["nickname"].stringValue();
        (asker ? askPersonheadCartype : answerPersonheadCartype) = entry["car_type"].stringValue();
    }
}

}  // namespace client
