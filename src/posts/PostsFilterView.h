#pragma once
// The drop-down menu of a board's post list: a dimmed screen and a small
// panel at the top right with the order options (latest post, latest reply,
// and for a topic board hot posts), a post-type switch and, for a topic
// board, a my-posts switch.  Choices go to the delegate.

#include <cstdint>
#include <memory>

#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/View.h"

namespace client {

class PostFilterDelegate {
public:
    virtual ~PostFilterDelegate() = default;
    // 0 latest post, 1 latest reply, 2 hot posts (topic layout).
    virtual void postFilterIndex(std::int64_t /*index*/) {}
    virtual void postTypeIndex(std::int64_t /*on*/) {}
    virtual void postOfMine(bool /*on*/) {}
};

class PostsFilterView : public kit::View {
public:
    static constexpr double kDuration = 0.25;

    static std::shared_ptr<PostsFilterView> initWithFrame(const kit::Rect& frame);
    explicit PostsFilterView(const kit::Rect& frame);
    std::string_view className() const override { return "PostsFilterView"; }

    std::weak_ptr<PostFilterDelegate> delegate;
    kit::Color backColor = kit::Color::rgb(0, 0, 0, 0.3);
    std::shared_ptr<kit::ImageView> whiteBackView;
    bool isTopic() const { return isTopic_; }
    // True switches to the topic layout for good.
    void setIsTopic(bool topic);
    void show();
    void dismiss();

    void postFilterAction(kit::Button& sender);
    void postTypeAction(kit::Button& sender);
    void postOfmineAction(kit::Button& sender);

private:
    void build();
    std::shared_ptr<kit::Button> option(double y, const char* image);
    void separator(double y);
    bool isTopic_ = false;
    std::shared_ptr<kit::Button> latestPostBtn_;
    std::shared_ptr<kit::Button> latestReplyBtn_;
    std::shared_ptr<kit::Button> postTypeBtn_;
    std::shared_ptr<kit::Button> mineBtn_;
};

}  // namespace client
