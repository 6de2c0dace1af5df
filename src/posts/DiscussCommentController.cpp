/*
 * Shows a full-screen text entry and sends what is typed as a reply. Both the button and the send
 * key end in sendComment, which rejects blank text. Every text change passes through
 * textViewDidChange, which keeps the button, the placeholder and the length limit in step with the
 * text. On success the delegate gets the new reply count and the screen is popped; on failure the
 * screen stays with its text.
 */
#include "src/posts/DiscussCommentController.h"

#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/net/WebService.h"
#include "src/ui/PlaceholderTextView.h"

namespace client {

namespace {
// Under the screen's own navigation view.
constexpr double kCommentTop = 64;
}  // namespace

void DiscussCommentController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    const auto& screen = kit::Screen::main();
    view()->backgroundColor = kit::Color::white();
    placeholder = std::make_shared<kit::Label>(kit::Rect{15, kCommentTop, screen.width - 30, 35});
    placeholder->textColor = kit::Color::lightGray();
    placeholder->font = kit::Font::system(16);
    placeholder->setText("发评论...");
    // The label is added after the text view and so lies over it; with interaction off, taps reach
    // the text view beneath.
    placeholder->userInteractionEnabled = false;
    textView = std::make_shared<kit::TextView>(kit::Rect{10, kCommentTop, screen.width - 20, screen.height - 250});
    textView->backgroundColor = kit::Color::clear();
    textView->font = kit::Font::system(16);
    textView->returnKeyType = kit::ReturnKeyType::Send;
    textView->accessibilityIdentifier = "commentScreenText";
    // shared_from_this() needs the controller to be held by a shared_ptr before its view loads.
    // The inner cast goes down to this class, because the delegate interface is reached from here.
    textView->setDelegate(std::static_pointer_cast<kit::TextViewDelegate>(
        std::static_pointer_cast<DiscussCommentController>(shared_from_this())));
    view()->addSubview(textView);
    view()->addSubview(placeholder);

    rightButton = std::make_shared<kit::Button>(kit::Rect{screen.width - 44, 20, 44, 44});
    rightButton->setTitle("评论");
    // The controller owns the button, so the button's action holds it weakly to avoid a cycle.
    std::weak_ptr<DiscussCommentController> weak =
        std::static_pointer_cast<DiscussCommentController>(shared_from_this());
    rightButton->addTarget(rightButton.get(), kit::ControlEvent::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->sendComment();
    });
    // The base screen draws its own navigation view: the button sits there, where it is seen.
    navigationView->addSubview(rightButton);
    buttonUsable(false);
    textView->becomeFirstResponder();
}

void DiscussCommentController::buttonUsable(bool on) {
    rightButton->userInteractionEnabled = on;
    rightButton->setTitleColor(kit::Color::white().withAlpha(on ? 1 : 0.5));
}

// The limit counts UTF-16 units, not characters: 501 plain letters are cut to 500, while a pair
// that would straddle the limit leaves 499.
void DiscussCommentController::textViewDidChange(kit::TextView& view) {
    const bool blank = PlaceholderTextView::isBlank(view.text());
    buttonUsable(!blank);
    placeholder->hidden = !blank;
    // The cut leaves a surrogate pair at the limit out whole.
    if (kit::text::utf16Length(view.text()) > kLongest) view.setText(kit::text::utf16Prefix(view.text(), kLongest));
}

bool DiscussCommentController::shouldChangeTextInRange(kit::TextView& view, kit::TextRange, const std::string& text) {
    // A change that is exactly one newline counts as the send key, and refusing it keeps the
    // newline out of the text. Longer pasted text with line breaks in it goes through.
    if (text != "\n") return true;
    if (PlaceholderTextView::isBlank(view.text())) {
        kit::ProgressHUD::showErrorWithStatus("评论不能为空");
    } else {
        sendComment();
    }
    return false;
}

void DiscussCommentController::sendComment() {
    if (PlaceholderTextView::isBlank(textView->text())) return;
    // Both failure paths below turn the button on again, so the same text can be sent once more.
    buttonUsable(false);
    kit::ProgressHUD::showWithStatus("评论中...");
    std::weak_ptr<DiscussCommentController> weak =
        std::static_pointer_cast<DiscussCommentController>(shared_from_this());
    WebService::submitResponsePostWithPostID(
        postID, index, textView->text(), kit::Value::array(), 0, "", 0, kit::Value::array(),
        [weak](kit::Value answer, kit::Value) {
            // The screen may be gone when the answer comes. The progress display does not belong
            // to it, so it is updated either way, and s is checked before the screen is touched.
            auto s = weak.lock();
            const kit::Value& reply = answer;
            if (reply["status"].intValue() != 1) {
                const std::string message = reply["message"].stringValue();
                kit::ProgressHUD::showErrorWithStatus(message.empty() ? "网络异常" : message);
                if (s) s->buttonUsable(true);
                return;
            }
            kit::ProgressHUD::dismiss();
            if (!s) return;
            // The opener is told before the pop, while this screen is still in place.
            if (auto d = s->delegate.lock()) d->successCommentWithComments(reply["follow_count"].integerValue());
            if (auto nav = s->navigationController()) nav->popViewController(true);
        },
        [weak](const kit::HttpError&) {
            kit::ProgressHUD::showErrorWithStatus("网络异常");
            if (auto s = weak.lock()) s->buttonUsable(true);
        });
}

}  // namespace client
