#pragma once
// A post in full list form: avatar with identity badge, name, achievement
// badge, age, car, counts, the title of a web post, the text with car
// mentions and the topic link, a voice clip, the pictures or a web post's
// cover, and the row of the post's boards.  Filling it sets both states of
// everything it changes, so a reused cell shows only its new post.

#include <cstdint>
#include <memory>
#include <string>

#include "kit/ui/ImageView.h"
#include "kit/ui/View.h"
#include "src/posts/CommunityTagDelegate.h"
#include "src/posts/DiscussPost.h"
#include "src/posts/PlayVoiceBubble.h"
#include "src/posts/TopicCell.h"
#include "src/ui/AchiveIconView.h"

namespace client {

class ZHRecordTool;

class DiscussCell : public TopicCell {
public:
    static constexpr const char* kReuseIdentifier = "discussCell";

    explicit DiscussCell(kit::TableViewCellStyle style = kit::TableViewCellStyle::Default,
                         std::string reuseIdentifier = kReuseIdentifier);
    std::string_view className() const override { return "DiscussCell"; }

    const std::shared_ptr<DiscussPost>& post() const { return post_; }
    void setPost(std::shared_ptr<DiscussPost> post);

    std::weak_ptr<CommunityTagDelegate> delegate;
    bool isTopic = false;
    // Stored for the list; board tags take taps in every list.
    bool tagCanTap = false;
    std::shared_ptr<kit::ImageView> goodPost;
    // The pinned mark, made on first request.
    const std::shared_ptr<kit::ImageView>& topPost();
    bool hasTopPost() const { return topPost_ != nullptr; }
    std::shared_ptr<ZanButton> hotBtn;
    std::shared_ptr<ZanButton> viewBtn;
    std::shared_ptr<AchiveIconView> achiveIcon;
    std::shared_ptr<kit::View> imageAreaView;
    std::shared_ptr<kit::View> tagView;
    std::shared_ptr<PlayVoiceBubble> playView;
    std::shared_ptr<ZHRecordTool> recordTool;

    // The tag at the tapped label's view tag minus 100.
    void tagSelect(int viewTag);
    // Plays the clip, or stops whatever plays.
    void playVoiceWithUrl(const std::string& url);
    void startAnimating();
    void stopAnimating();
    static kit::Size getFitSize(const kit::Image& image, kit::Size size);

protected:
    // For cells that lay themselves out differently.
    struct OwnLayout {};
    DiscussCell(OwnLayout, std::string reuseIdentifier);
    // Places a new play-only bubble for the post under y; y moves to its bottom.
    void placeVoice(const DiscussPost& post, double& y);
    // Fills box with the web post's cover and its media marks.
    void fillCover(const std::shared_ptr<kit::View>& box, const DiscussPost& post);
    // The body text, linked and measured, at the label's current place.
    void fillContent(const DiscussPost& post, double fontSize);
    std::shared_ptr<DiscussPost> post_;

private:
    void layout();
    void fillAuthor(const DiscussPost& post);
    void fillCounts(const DiscussPost& post);
    void fillPictures(const DiscussPost& post, double y);
    void fillTags(const DiscussPost& post);
    std::shared_ptr<kit::ImageView> topPost_;
};

}  // namespace client
