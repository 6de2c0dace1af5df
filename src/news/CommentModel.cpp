/*
 * Reads a comment dictionary into plain fields and copies them into a Shown for display. The
 * constructor does the reading, nulls first, and shownComment only copies the results, so a later
 * change to dataSource does not reach the fields.
 */
#include "src/news/CommentModel.h"

#include "kit/foundation/Text.h"
#include "src/net/CommonUtils.h"

namespace client {

std::optional<std::string> CommentModel::ageText(std::int64_t ageMs) { return CommonUtils::relativeTimeText(ageMs); }

CommentModel::CommentModel(kit::Value& data) {
    // The argument is a reference, so the caller's value also becomes an empty dictionary when it
    // was something else.
    if (!data.isDict()) data = kit::Value::dict();
    CommonUtils::convertNullData(data);
    dataSource = data;
    headUrl = data["icon"].stringValue();
    nickname = data["nickname"].stringValue();
    carType = data["carType"].stringValue();
    favourites = data["favorites"].intValue();
    content = data["content"].stringValue();
    uid = data["uid"];
    aid = data["aid"].intValue();
    index = data["floorNum"].intValue();
    if (data.has("refFloorNum")) refFloorNum = data["refFloorNum"].intValue();
    if (data.has("refNickname")) refNickname = data["refNickname"].stringValue();
    if (data.has("refContent")) refContent = data["refContent"].stringValue();
    // Floor 0, or none, means nothing is quoted and responseString stays empty. Floor 3 by "Li"
    // with an empty text gives "3楼 Li: 该评论已被删除".
    const int quoted = data["refFloorNum"].intValue();
    if (quoted != 0) {
        const std::string said = data["refContent"].stringValue();
        responseString = kit::text::format("%d楼 %s: %s", quoted, data["refNickname"].stringValue().c_str(),
                                           said.empty() ? "该评论已被删除" : said.c_str());
    }
    achiveIcon = data["titleIcon"].stringValue();
    achiveTitle = data["title"].stringValue();
    time = ageText(data["timeGap"].integerValue());
}

ArticleComment::Shown CommentModel::shownComment() const {
    Shown s;
    s.headUrl = headUrl;
    s.isExpert = isExpert;
    s.index = index;
    s.nickname = nickname;
    s.carType = carType;
    s.content = content;
    s.responseString = responseString;
    // An age without a text is shown as an empty string.
    s.time = time.value_or("");
    s.favourites = favourites;
    s.achiveIcon = achiveIcon;
    s.achiveTitle = achiveTitle;
    s.aid = aid;
    return s;
}

}  // namespace client
