#pragma once
// The pin dialog: a card over the dimmed screen asking for the title under
// which a post is pinned (at most 20 characters), with a hint counting what
// is left.  A post that has a title shows it read-only.  The owner adds the
// dialog over its screen before `show`; only `dismiss` closes it.

#include <memory>
#include <string>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"

namespace client {

class PostAddToTop {
public:
    virtual ~PostAddToTop() = default;
    virtual void finishTopic(const std::string& title) = 0;
};

class AddToTopView : public kit::View, public kit::TextFieldDelegate {
public:
    static constexpr std::size_t kMaxCharacters = 20;

    // Covers the screen, dimmed, at alpha 0 (the frame is ignored).
    explicit AddToTopView(const kit::Rect& frame = {});
    static std::shared_ptr<AddToTopView> initWithTitle(const std::string& title, std::weak_ptr<PostAddToTop> delegate,
                                                       const std::string& finishButtonTitle);
    std::string_view className() const override { return "AddToTopView"; }

    const std::string& content() const { return content_; }
    void setContent(const std::string& content);

    std::shared_ptr<kit::View> card;
    std::shared_ptr<kit::TextField> textField;
    std::shared_ptr<kit::Label> introLabel;
    std::shared_ptr<kit::Button> finishButton;
    std::weak_ptr<PostAddToTop> delegate;

    void show();
    void dismiss();
    void finish();
    void valueChange();
    void keyboardWillShow();
    void keyboardWillHide();

private:
    void build(const std::string& title, const std::string& finishButtonTitle);

    std::string content_;
    kit::ObserverToken showToken_;
    kit::ObserverToken hideToken_;
};

}  // namespace client
