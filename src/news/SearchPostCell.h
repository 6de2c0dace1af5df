#pragma once
// A post found by a search: its text (the words in red, set by the list),
// a voice bubble, one row of pictures, and a bar with the tags, the day and
// the comment count.  One clip plays at a time on the shared player: a tap
// while any clip plays only stops it.

#include <memory>
#include <string>

#include "kit/ui/View.h"
#include "src/news/SearchPostModel.h"
#include "src/posts/CommunityTagDelegate.h"
#include "src/posts/PlayVoiceBubble.h"
#include "src/posts/TopicCell.h"

namespace client {

class ZHRecordTool;

class SearchPostCell : public TopicCell {
public:
    static constexpr const char* kReuseIdentifier = "searchPostCell";
    // Where the text starts, and the width it is measured in is W minus twice this.
    static constexpr double kTextInset = 16;

    explicit SearchPostCell(kit::TableViewCellStyle style = kit::TableViewCellStyle::Default,
                            std::string reuseIdentifier = kReuseIdentifier);
    std::string_view className() const override { return "SearchPostCell"; }

    const std::shared_ptr<SearchPostModel>& post() const { return post_; }
    void setPost(std::shared_ptr<SearchPostModel> post);

    std::weak_ptr<CommunityTagDelegate> delegate;
    std::shared_ptr<kit::View> imageAreaView;
    // Holds the tags, the day and the count.
    std::shared_ptr<kit::View> bottomView;
    // Null when the post has no clip.
    std::shared_ptr<PlayVoiceBubble> playView;
    // The shared player, once this card played or stopped a clip.
    std::shared_ptr<ZHRecordTool> recordTool;

    // Plays the clip, or stops whatever plays.
    void playVoiceWithUrl(const std::string& url);
    void startAnimating();
    void stopAnimating();

private:
    void layout();
    double placeVoice(const SearchPostModel& p, double y);
    double placePictures(const SearchPostModel& p, double y);
    void placeTags(const SearchPostModel& p);

    std::shared_ptr<SearchPostModel> post_;
};

}  // namespace client
