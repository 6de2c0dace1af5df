#pragma once
// The live rooms' comment bar: a 50-point bar riding on the keyboard (the
// input accessory of a hidden field) with the bullet switch, the comment
// field and the send button, over a full-screen layer that closes it when
// tapped beside the bar.  One instance per environment.  It posts
// "KeyBoardHide" when it closes: with the unsent text after a tap beside
// the bar, with nothing after a send or a cancel.

#include <functional>
#include <memory>
#include <string>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "src/live/DanmuInputOptions.h"

namespace client {

class DanmuInputBar : public kit::TextViewDelegate, public std::enable_shared_from_this<DanmuInputBar> {
public:
    static constexpr const char* kKeyBoardHide = "KeyBoardHide";
    static constexpr std::size_t kMaxLength = 30;
    static constexpr double kBarHeight = 50;

    // The text and whether it goes as a paid bullet comment.
    using InputBlock = std::function<void(const std::string& text, bool barrage)>;

    static std::shared_ptr<DanmuInputBar> sharedView();
    static void showKeyboardConfige(const std::function<void(DanmuInputOptions&)>& configure, InputBlock block);
    void show(InputBlock block, const DanmuInputOptions& options);

    void btnClick();
    void setImgClicked();
    void dismiss();
    void dismissSaveContent();
    bool isOpen() const;

    bool shouldChangeTextInRange(kit::TextView&, kit::TextRange, const std::string& replacement) override;
    void textViewDidChange(kit::TextView&) override;
    void textViewDidEndEditing(kit::TextView&) override;

    std::shared_ptr<kit::Button> btnBack;
    std::shared_ptr<kit::View> toolbar;
    std::shared_ptr<kit::TextView> inputView;
    std::shared_ptr<kit::TextField> assistView;
    std::shared_ptr<kit::Button> BtnSave;
    std::shared_ptr<kit::ImageView> stateImg;
    std::shared_ptr<kit::Button> stateBtn;
    bool shouldDismiss = false;

    DanmuInputBar() = default;

private:
    void build();
    void restyleSendButton();
    void close(kit::Value object);

    InputBlock inputBlock_;
    kit::ObserverToken keyboardShown_;
};

}  // namespace client
