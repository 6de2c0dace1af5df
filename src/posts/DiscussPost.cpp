/*
 * Turns one server record into the fields of a post, all inside the constructor, with no later
 * refresh. The base keeps the record and the fields are copied out of it. Order matters in three
 * places: topicID is known before the marks and the mentions are worked out, the record's own
 * marks are set before the tags may replace them, and content is read before mentions are measured
 * against it.
 */
#include "src/posts/DiscussPost.h"

#include "kit/foundation/Text.h"

namespace client {

namespace {

std::string postText(const kit::Value& v) { return v.isString() ? v.str() : v.isNull() ? "" : v.stringValue(); }

// Exactly 1 counts here, so 2 reads as false; nonZero takes 2 as true.
bool isOne(const kit::Value& v) { return v.intValue() == 1; }

bool nonZero(const kit::Value& v) { return v.intValue() != 0; }

}  // namespace

// A lone "#" gives the rest of the text, so "#ab" yields "ab"; "##" yields an empty name.
std::string DiscussPost::topicOpening(const std::string& content) {
    const auto first = content.find('#');
    if (first == std::string::npos) return "";
    const auto second = content.find('#', first + 1);
    return content.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

DiscussPost::DiscussPost(kit::Value data, std::int64_t boardID) : PostModel(std::move(data)) {
    // Read through the base's copy, since data has already been moved from.
    const kit::Value& d = dataSource;
    headUrl = postText(d["icon"]);
    nickname = postText(d["nickname"]);
    carType = postText(d["car_type"]);
    comments = d["followCount"].intValue();
    content = postText(d["content"]);
    topic = postText(d["topic"]);
    uid = postText(d["uid"]);
    postID = d["id"].intValue();
    isCarfriend = isOne(d["f_verify_status"]);
    isExpert = isOne(d["e_verify_status"]);
    managerType = d["role"].integerValue();
    isGoodPost = nonZero(d["isFine"]);
    isTopPost = nonZero(d["isTop"]);
    readCount = d["readCount"].integerValue();

    // The three lists stay parallel: an entry lacking an address gives an empty one.
    if (d["postImages"].isArray()) {
        for (const kit::Value& entry : d["postImages"].arr()) {
            images.push_back(postText(entry["image"]));
            midImages.push_back(postText(entry["imageMid"]));
            originImages.push_back(postText(entry["imageOriginal"]));
        }
    }

    topTitleColor = postText(d["postTypeColor"]);
    isHighlight = nonZero(d["isHighlight"]);
    postType = postText(d["postType"]);
    topicID = d["postThemeId"].integerValue();
    if (topicID >= 1) isTopPost = nonZero(d["isThemeTop"]);

    if (d["postRefTags"].isArray()) {
        for (const kit::Value& entry : d["postRefTags"].arr()) {
            PostTag tag = PostTag::initWithData(entry);
            // Skipped before the marks are touched, so a hidden tag changes neither of them.
            if (!tag.isDisplay) continue;
            const bool ownBoard = boardID != 0 && tag.tagID == boardID;
            // The viewed board's tag overwrites the mark, even to false. Elsewhere in a topic
            // post, tags are tried only until one is fine: marks 0, 1, 0 end as true.
            if (ownBoard || (topicID >= 1 && !isGoodPost)) isGoodPost = tag.isTagFine;
            if (ownBoard) isTopPost = tag.isTagTop;
            postTags.push_back(std::move(tag));
        }
    }

    hotNum = d["heat"].integerValue();
    isAnonymous = isOne(d["anonymous"]);
    favourites = d["favourites"].intValue();
    needAnonymousFollow = isOne(d["anonymousFollow"]);
    topicTitleColor = postText(d["postThemeColor"]);
    topicTitle = postText(d["postTheme"]);
    voice = postText(d["voice"]);
    voiceLength = d["vlength"].intValue();
    achiveIcon = postText(d["titleIcon"]);
    achiveTitle = postText(d["title"]);

    if (d["postRefCars"].isArray()) {
        for (const kit::Value& entry : d["postRefCars"].arr()) {
            // The server counts from the post's own words, after "#topic#".
            std::int64_t prefix = 0;
            // For "#ab#hi" the name is 2 units and the two "#" add 2, so the prefix is 4.
            if (topicID != 0 && content.find('#') != std::string::npos) {
                prefix = std::int64_t(kit::text::utf16Length(topicOpening(content))) + 2;
            }
            AsociateCarModel car = AsociateCarModel::initWithData(entry, prefix);
            std::size_t length = kit::text::utf16Length(content);
            // A mention may end one unit past the text: with 10 units and an end of 11, a space is
            // added and the mention is kept. The length is measured afresh for each car because an
            // earlier one may have added that space.
            if (car.fitsText(length + 1) && car.range.end() == length + 1) {
                content += " ";
                ++length;
            }
            if (car.fitsText(length)) asoCars.push_back(std::move(car));
        }
    }

    if (d["postTagRecommend"].isDict()) recommendTag = PostTag::initWithSimpleData(d["postTagRecommend"]);

    displayType = d["displayType"].integerValue();
    postUrl = postText(d["url"]);
    coverUrl = postText(d["cover"]);
    htmlContentType = d["htmlContentType"].integerValue();
}

}  // namespace client
