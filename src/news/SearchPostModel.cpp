/*
 * Turns one row of a search reply into the fields a card draws. PostModel takes the row first and
 * the constructor reads it back from dataSource, field by field.
 */
#include "src/news/SearchPostModel.h"

#include <utility>

namespace client {
namespace {

// The texts of a list; anything else in it would be drawn as nothing anyway.
kit::Value searchedTexts(const kit::Value& list) {
    // Order is kept but positions close up: ["a", 5, "b"] becomes ["a", "b"]. The argument must be
    // an array, which both callers check.
    kit::Value out = kit::Value::array();
    for (const kit::Value& v : list.arr()) {
        if (v.isString()) out.push(v);
    }
    return out;
}

}  // namespace

SearchPostModel::SearchPostModel(kit::Value data) : PostModel(std::move(data)) {
    // Read from the base's copy, since data has already been moved from.
    const kit::Value& d = dataSource;
    headUrl = d["icon"].stringValue();
    nickname = d["nickname"].stringValue();
    content = d["content"].stringValue();
    uid = d["uid"].stringValue();
    postID = std::int32_t(d["id"].integerValue());
    comments = std::int32_t(d["followCount"].integerValue());
    isAnonymous = d["anonymous"].integerValue() == 1;
    favourites = std::int32_t(d["favourites"].integerValue());
    // The day alone: "2026-12-01 09:30:00" shows as "2026-12-01".
    const std::string created = d["createtime"].stringValue();
    // A text without a space is kept whole, because find then gives npos and substr runs to the
    // end.
    time = created.substr(0, created.find(' '));

    topic = d["topic"].stringValue();
    // Anything but an array leaves the member's empty array, so its size and loops stay valid.
    if (d["images"].isArray()) images = searchedTexts(d["images"]);
    postType = d["postType"].stringValue();
    if (d["tags"].isArray()) postTags = searchedTexts(d["tags"]);
    topicID = d["postThemeId"].integerValue();
    topicTitleColor = d["postThemeColor"].stringValue();
    topicTitle = d["postTheme"].stringValue();
    needAnonymousFollow = d["anonymousFollow"].integerValue() == 1;
    hasVoice = d.has("voice");
    voice = d["voice"].stringValue();
    voiceLength = int(d["vlength"].integerValue());
}

}  // namespace client
