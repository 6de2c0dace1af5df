#pragma once
// A demo page hosting the post list as the forum's screens will: the latest
// posts of every board, or one board's posts with its notice taken out, and
// the moderator sheet for a chosen role.  Opened with `open posts` or
// `open posts {"tag_id": 103, "role": 1}`.

#include <memory>

#include "kit/foundation/Value.h"
#include "src/posts/CommunityTagDelegate.h"
#include "src/posts/DiscussionView.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/HotViewDelegate.h"

namespace client {

class PostsScreen : public BaseViewController, public HotViewDelegate, public CommunityTagDelegate {
public:
    static constexpr const char* kTarget = "posts";
    static void registerTarget();

    explicit PostsScreen(kit::Value data) : data_(std::move(data)) {}
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    std::shared_ptr<DiscussionView> list;

    void dropViewDidBeginRefreshing(std::int64_t listType) override;
    void loadMoreData(std::int64_t listType) override;
    void pushToDiscussDetail(std::int32_t postID, const std::string& userName, std::int32_t index,
                             const std::string& postUID, const std::string& title, const std::string& content,
                             bool isFinePost) override;
    void topicPushWithID(std::int64_t topicID, const std::string& topicTitle) override;
    void managePost(std::int64_t postID, std::int64_t handleType, const std::string& content,
                    const std::string& handlename, std::int64_t index) override;
    void selectTag(std::int64_t tagID, const std::string& name) override;
    void getCurrentVoiceView(const std::shared_ptr<ZHRecordTool>& player) override;

private:
    void requestPage(bool first);
    kit::Value data_;
    std::weak_ptr<ZHRecordTool> player_;
};

}  // namespace client
