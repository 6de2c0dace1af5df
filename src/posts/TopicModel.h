#pragma once
// The topic a post is written in, as the composer needs it: its name as
// stored with posts (between two "#") and whether it allows anonymous posts.

#include <string>

#include "kit/foundation/Value.h"

namespace client {

struct TopicModel {
    std::string topicTitle;
    int isAnonymous = 0;

    // From an opener's record {"topicTitle", "isAnonymous"}; missing keys read as empty.
    static TopicModel fromValue(const kit::Value& data) {
        return TopicModel{data["topicTitle"].stringValue(), data["isAnonymous"].intValue() == 1 ? 1 : 0};
    }
};

}  // namespace client
