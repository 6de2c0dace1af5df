#pragma once
// A forum post as list rows, the post head and the board screens read it:
// title, text, pictures, boards, topic, voice clip, car mentions, the fine
// and pinned marks, and the fields of web-page posts.

#include <cstdint>
#include <string>
#include <vector>

#include "src/posts/AsociateCarModel.h"
#include "src/posts/PostModel.h"
#include "src/posts/PostTag.h"

namespace client {

class DiscussPost : public PostModel {
public:
    DiscussPost() = default;
    // boardID: the board whose list shows the post (0 none); its own tag
    // decides the fine and pinned marks.
    DiscussPost(kit::Value data, std::int64_t boardID);
    explicit DiscussPost(kit::Value data) : DiscussPost(std::move(data), 0) {}

    // The text's opening "#topic#" of a topic post: the name between the
    // first two "#", empty when the text has none.
    static std::string topicOpening(const std::string& content);

    std::string topic;
    std::vector<std::string> images;
    std::vector<std::string> midImages;
    std::vector<std::string> originImages;
    std::string postType;
    std::string topTitleColor;
    bool isHighlight = false;
    bool isGoodPost = false;
    bool isTopPost = false;
    std::vector<PostTag> postTags;
    PostTag recommendTag;
    std::int64_t hotNum = 0;
    std::int64_t topicID = 0;
    std::string topicTitleColor;
    std::string topicTitle;
    bool needAnonymousFollow = false;
    std::string voice;
    std::int32_t voiceLength = 0;
    std::vector<AsociateCarModel> asoCars;
    std::string achiveIcon;
    std::string achiveTitle;
    std::int64_t readCount = 0;
    // 1: a web page (postUrl, coverUrl, htmlContentType).
    std::int64_t displayType = 0;
    std::string postUrl;
    std::string coverUrl;
    // 1 pictures, 2 video, 3 both.
    std::int64_t htmlContentType = 0;
};

// The post at the head of the post detail.
class DiscussDetailPost : public DiscussPost {
public:
    DiscussDetailPost() = default;
    explicit DiscussDetailPost(kit::Value data) : DiscussPost(std::move(data), 0) {}
    std::string midUrl;
};

}  // namespace client
