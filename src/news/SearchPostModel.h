#pragma once
// A post as the search lists it, built from one row of the reply's "posts":
// its text, its pictures and tags as plain lists, the day it was
// written and its voice clip.  A row that is not a dictionary gives an
// empty post.

#include <cstdint>
#include <string>

#include "kit/foundation/Value.h"
#include "src/posts/PostModel.h"

namespace client {

class SearchPostModel : public PostModel {
public:
    explicit SearchPostModel(kit::Value data);

    std::string topic;
    // Picture addresses; the texts of the row's "images" only.
    kit::Value images = kit::Value::array();
    kit::Value midImages = kit::Value::array();
    kit::Value originImages = kit::Value::array();
    std::string postType;
    std::string topTitleColor;
    bool isHighlight = false;
    bool isGoodPost = false;
    bool isTopPost = false;
    // Tag names; the texts of the row's "tags" only.
    kit::Value postTags = kit::Value::array();
    std::int64_t hotNum = 0;
    std::int64_t topicID = 0;
    std::string topicTitleColor;
    std::string topicTitle;
    bool needAnonymousFollow = false;
    // Set, even when empty, when the row has "voice": the card then shows a bubble.
    bool hasVoice = false;
    std::string voice;
    int voiceLength = 0;
};

}  // namespace client
