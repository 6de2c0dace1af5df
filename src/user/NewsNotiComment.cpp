/*
 * Copies one reply row into the fields the floor cell draws, once at construction, so later reads
 * never go back to the row.
 */
#include "src/user/NewsNotiComment.h"

#include "kit/foundation/Text.h"

namespace client {

NewsNotiComment::NewsNotiComment(const kit::Value& row) {
    shown_.headUrl = row["icon"].stringValue();
    shown_.isExpert = row["isExpert"].intValue() == 1;
    shown_.index = row["floorNum"].intValue();
    shown_.nickname = row["nickname"].stringValue();
    shown_.carType = row["carType"].stringValue();
    shown_.content = row["content"].stringValue();
    const std::int32_t quoted = row["refFloorNum"].intValue();
    // Floor 0 means nothing is quoted and responseString keeps its default. Floor 3 with nickname
    // Ann and text ok gives "3楼 Ann: ok".
    if (quoted != 0) {
        shown_.responseString = kit::text::format("%d楼 %s: %s", quoted, row["refNickname"].stringValue().c_str(),
                                                  row["refContent"].stringValue().c_str());
    }
    shown_.favourites = row["favorites"].intValue();
    shown_.achiveIcon = row["titleIcon"].stringValue();
    shown_.achiveTitle = row["title"].stringValue();
    shown_.aid = row["aid"].intValue();
    uid_ = row["uid"];
}

}  // namespace client
