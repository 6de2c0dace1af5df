#pragma once
// The head of a post's detail page: the writer (avatar with badge, name,
// achievement, time, car), the body, a voice clip, the pictures two a row,
// the strip of the post's boards, the read counter and the featured mark.
// The body has three layouts: a web page the host loads into `webView` and
// adds to the head (a pass with the page's height), the post's text (a
// pass with height 0), or a board notice's title and text (a pass with 0
// after setData with needDetail).  Every pass replaces the views an earlier
// pass added and sets the head's height to the strip's bottom, which the
// host reads to size its table header.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextRange.h"
#include "kit/ui/TextView.h"
#include "kit/ui/View.h"
#include "kit/ui/WebView.h"
#include "src/posts/DiscussPost.h"
#include "src/posts/FavouritesSuccess.h"
#include "src/posts/PlayVoiceBubble.h"
#include "src/ui/AchiveIconView.h"
#include "src/ui/CopyLabel.h"
#include "src/ui/UserImageView.h"
#include "src/ui/ZanButton.h"

namespace client {

class ZHRecordTool;

class DiscussDetailView : public kit::View {
public:
    static constexpr double kStripHeight = 36;

    // Hosts make it with their width and height 0.
    static std::shared_ptr<DiscussDetailView> initWithFrame(const kit::Rect& frame);
    explicit DiscussDetailView(const kit::Rect& frame);
    std::string_view className() const override { return "DiscussDetailView"; }

    std::shared_ptr<UserImageView> photoImage;
    std::shared_ptr<kit::Label> nickName;
    std::shared_ptr<kit::Label> timeDistance;
    std::shared_ptr<kit::Label> carType;
    std::shared_ptr<CopyLabel> content;
    std::shared_ptr<kit::TextView> detailLabel;  // the notice layout's text
    std::shared_ptr<ZanButton> readBtn;
    std::shared_ptr<kit::ImageView> goodPost;  // hidden until the host shows it
    bool isNoticePost = false;
    std::shared_ptr<AchiveIconView> achiveIcon;
    std::weak_ptr<FavouritesSuccess> delegate;
    std::shared_ptr<kit::WebView> webView;  // given by the host for a web post
    std::shared_ptr<kit::View> bottomTagView;

    const std::shared_ptr<DiscussDetailPost>& post() const { return post_; }
    // Stores the post; nothing is laid out.
    void setPost(std::shared_ptr<DiscussDetailPost> post);
    // With needDetail a new post is read from the dictionary (a notice with
    // text gets the notice layout); without it the post stays.
    void setData(const kit::Value& data, bool needDetail);
    // A layout pass: a height other than 0 is the web page's.
    void setContentHeight(double height);

    // Stops the clip this head started, if it ever played one.
    void stopNetWorkVocie();
    void startAnimating();
    void stopAnimating();
    void playVoiceWithUrl(const std::string& url);
    // A tap on the board name with that view tag.
    void tagSelect(int viewTag);
    // A link at that range: the car mention there goes to the delegate.  Always false.
    bool shouldInteractWithURL(const kit::TextRange& range);

    const std::shared_ptr<PlayVoiceBubble>& playView() const { return playView_; }

private:
    void build();
    void fillBody(double height);
    void fillHeaderLine();
    double placeVoice(double anchor);
    double placePictures(double anchor);
    void placeStrip(double top);
    void fillReadCount();
    void sendCar(const AsociateCarModel& mention);

    std::shared_ptr<DiscussDetailPost> post_;
    bool needDetail_ = false;
    std::shared_ptr<PlayVoiceBubble> playView_;
    std::shared_ptr<ZHRecordTool> recordTool_;
    // What the last pass added, taken away by the next.
    std::vector<std::shared_ptr<kit::View>> passViews_;
};

}  // namespace client
