#pragma once
// A full-screen text entry for a reply to a post or one of its floors, sent
// with the "评论" button or the send key; the opener hears the new count.

#include <cstdint>
#include <memory>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextView.h"
#include "src/ui/BaseViewController.h"

namespace client {

class DiscussCommentDelegate {
public:
    virtual ~DiscussCommentDelegate() = default;
    virtual void successCommentWithComments(std::int64_t count) = 0;
};

class DiscussCommentController : public BaseViewController, public kit::TextViewDelegate {
public:
    static constexpr std::size_t kLongest = 500;
    std::string_view className() const override { return "DiscussCommentController"; }

    std::int32_t postID = 0;
    // The floor answered; 0: the post itself.
    std::int32_t index = 0;
    std::weak_ptr<DiscussCommentDelegate> delegate;

    std::shared_ptr<kit::TextView> textView;
    std::shared_ptr<kit::Label> placeholder;
    std::shared_ptr<kit::Button> rightButton;

    void viewDidLoad() override;
    void textViewDidChange(kit::TextView& view) override;
    bool shouldChangeTextInRange(kit::TextView& view, kit::TextRange range, const std::string& text) override;
    void sendComment();

private:
    void buttonUsable(bool on);
};

}  // namespace client
