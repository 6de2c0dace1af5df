#pragma once
// One floor (reply) under a post as the floor cell shows it, read from a
// post's floor list, a community notice row or a live room comment.  A
// floor can quote an earlier floor (one line, at most four of its pictures
// and a voice mark); the kept row holds what the fields do not copy, such as
// the floor's own voice clip.

#include <cstdint>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"
#include "src/posts/AsociateCarModel.h"
#include "src/posts/PostModel.h"

namespace client {

class DiscussCommentPost : public PostModel {
public:
    DiscussCommentPost() = default;
    // A floor of a post's floor list.
    static DiscussCommentPost initWithData(kit::Value data);
    // A row of the community notice list (keys mostly start with "pf_").
    static DiscussCommentPost initWithDiscussMsgData(kit::Value data);
    // A comment of a live room: no post, pictures, voice or car mentions.
    static DiscussCommentPost initWithLiveCommentData(kit::Value data);

    // Rebuilds the six picture lists from a row; a deleted quote has none.
    void imageData(const kit::Value& data);

    static constexpr std::size_t kMaxQuotedPictures = 4;

    std::int32_t index = 0;
    std::string responseString;
    std::int32_t responseType = 0;
    std::vector<std::string> images;
    std::vector<std::string> midImages;
    std::vector<std::string> originImages;
    std::vector<std::string> qImages;
    std::vector<std::string> qMidImages;
    std::vector<std::string> qOriginImages;
    std::vector<AsociateCarModel> asoCars;
    bool isQDisplay = false;
    bool hasVoice = false;
    std::string achiveIcon;
    std::string achiveTitle;

private:
    explicit DiscussCommentPost(kit::Value data);
    void setQuote(const kit::Value& number, const kit::Value& nickname, const kit::Value& text, const char* deleted);
    void readCars();
};

}  // namespace client
