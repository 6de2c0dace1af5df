/*
 * Runs one text editor in two modes chosen by type, which sets the hint, title, page name and
 * request. The opener has to set type and sigContent before the view loads, since initView() reads
 * them once. Each change is cut to kLimit and the counter redrawn. finish() then sends the text,
 * with sending_ blocking a second request until the answer or a failure clears it; an accepted
 * text closes the page.
 */
#include "src/user/SigViewController.h"

#include <algorithm>

#include "kit/foundation/Log.h"
#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/services/Analytics.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/net/AccountRequest.h"
#include "src/net/GrowthRequest.h"
#include "src/net/WebService.h"
#include "src/session/FieldChecks.h"
#include "src/session/Users.h"
#include "src/ui/KexToast.h"
#include "src/ui/WeakSelf.h"
#include "src/user/HomePageViewController.h"

namespace client {

namespace {

constexpr const char* kSignaturePage = "My_Signature_Modify_Page";
constexpr const char* kCommentPage = "Hot_Qusestion_Comment_Page";
constexpr int kCommentGrowth = 3;

// The reward of a comment on a featured question, when it brought experience.
void growthAnswered(const kit::Value& reply) {
    const kit::Value& experiences = reply.get("awards").get("experiences");
    if (reply.get("status").intValue() != 1) {
        kit::log::line("评论问题精选成长失败");
        return;
    }
    // The reply may carry no experience, or 0 of it; a toast saying +0 would tell the user
    // nothing.
    if (experiences.isNull() || experiences.doubleValue() == 0) return;
    KexToast::showToastWithText(kit::text::format("评论精选问题，经验值+%s", experiences.stringValue().c_str()), 55, 2);
}

}  // namespace

void SigViewController::viewDidLoad() {
    RightViewController::viewDidLoad();
    commentSuccess = false;
    initView();
}

// Page begin and page end both take the name from here, so they match as long as type does not
// change while the page is open.
const char* SigViewController::pageName() const { return type == kQuestionComment ? kCommentPage : kSignaturePage; }

void SigViewController::initView() {
    const auto& root = view();
    root->backgroundColor = kit::Color::rgb(245, 245, 245);
    const double width = kit::Screen::main().width;

    textView = std::make_shared<SignatureTextView>(kit::Rect{15, kNavigationHeight + 15, width - 30, 120});
    textView->font = kit::Font::system(15);
    textView->backgroundColor = kit::Color::white();
    textView->layer().cornerRadius = 7;
    textView->layer().borderWidth = 0.45;
    textView->layer().borderColor = kit::Color::lightGray();
    textView->setClipsToBounds(true);
    root->addSubview(textView);
    // The hint is a label inside the text box, placed over its first line; it ignores touches so
    // that a tap there still reaches the box.
    hintTextViewLab = std::make_shared<kit::Label>(kit::Rect{5, 8, width - 40, 20});
    hintTextViewLab->setText(type == kQuestionComment ? "说说你对这个问题的看法" : "介绍一下自己吧");
    hintTextViewLab->font = kit::Font::system(15);
    hintTextViewLab->textColor = kit::Color::rgb(187, 187, 187);
    hintTextViewLab->userInteractionEnabled = false;
    textView->addSubview(hintTextViewLab);
    hintLab = std::make_shared<kit::Label>(kit::Rect{15, kNavigationHeight + 143, width - 30, 20});
    hintLab->font = kit::Font::system(13);
    hintLab->textColor = kit::Color::rgb(153, 153, 153);
    hintLab->textAlignment = kit::TextAlignment::Right;
    root->addSubview(hintLab);

    // Needs hintLab, so it runs after the labels are made.
    showRemaining(sigContent);
    setTitle(type == kQuestionComment ? "问题评论" : "修改个性签名");
    textView->setDelegate(weakSelf<SigViewController>(this));
    textView->becomeFirstResponder();
    // The home page's placeholder stands for an unwritten signature and is not loaded as text to
    // edit.
    if (sigContent != HomePageViewController::kSignaturePlaceholder) {
        textView->setText(sigContent);
        hintTextViewLab->hidden = true;
    }
}

void SigViewController::showRemaining(const std::string& text) {
    const auto used = static_cast<long>(kit::text::utf16Length(text));
    // The limit is cast to a signed type before subtracting, as an unsigned difference would wrap.
    // 58 units used leave 2; a loaded text of 65 gives -5, shown as 0. An emoji stored as a
    // surrogate pair costs 2.
    hintLab->setText(kit::text::format("您还可以输入%ld位", std::max(0L, static_cast<long>(kLimit) - used)));
}

void SigViewController::viewDidAppear(bool animated) {
    RightViewController::viewDidAppear(animated);
    kit::Analytics::pageBegin(pageName());
}

void SigViewController::viewDidDisappear(bool animated) {
    RightViewController::viewDidDisappear(animated);
    kit::Analytics::pageEnd(pageName());
}

// Nothing here shows the hint again, even if the box is emptied later.
void SigViewController::textViewDidBeginEditing(kit::TextView&) { hintTextViewLab->hidden = true; }

void SigViewController::textViewDidChange(kit::TextView&) {
    // A cut inside an emoji steps back over the whole pair.
    const std::string& text = textView->text();
    if (kit::text::utf16Length(text) > kLimit) textView->setText(kit::text::utf16Prefix(text, kLimit));
    // Reads the box again because the cut may have shortened its text.
    showRemaining(textView->text());
}

void SigViewController::finish(kit::Button&) {
    // A further tap while a request is out is ignored.
    if (sending_) return;
    if (type == kQuestionComment) {
        sendComment();
    } else {
        sendSignature();
    }
}

void SigViewController::sendSignature() {
    // A copy, so the text handed back and stored is the one that was sent, even if the user types
    // on while waiting.
    const std::string signature = textView->text();
    sending_ = true;
    auto weak = weakSelf<SigViewController>(this);
    AccountRequest::UpdataphoneSigText(
        signature,
        [weak, signature](kit::Value reply, kit::Value) {
            if (auto self = weak.lock()) self->signatureAnswered(reply, signature);
        },
        [weak](const kit::HttpError&) {
            // Frees the button for another try; the text stays in the box.
            if (auto self = weak.lock()) self->sending_ = false;
        });
}

void SigViewController::signatureAnswered(const kit::Value& reply, const std::string& signature) {
    sending_ = false;
    // A refused signature leaves the box as typed, with no message of its own.
    if (reply.get("status").intValue() != 1) return;
    kit::ProgressHUD::showSuccessWithStatus("签名修改成功");
    // The callback is optional. It and the store both run before the page is popped.
    if (sigTextBlock) sigTextBlock(signature);
    Users::setSignature(signature);
    if (auto nav = navigationController()) nav->popViewController(true);
}

void SigViewController::sendComment() {
    const std::string text = textView->text();
    // Blanks are trimmed just for this test; the comment is sent as typed. Returning before
    // sending_ is set leaves the button usable.
    if (FieldChecks::trimmedOfBlanks(text).empty()) {
        kit::ProgressHUD::showErrorWithStatus("输入框不能为空");
        return;
    }
    sending_ = true;
    auto weak = weakSelf<SigViewController>(this);
    WebService::questionCommentWithID(
        questionID, text, 1,
        [weak](kit::Value reply, kit::Value) {
            if (auto self = weak.lock()) self->commentAnswered(reply);
        },
        [weak](const kit::HttpError&) {
            if (auto self = weak.lock()) self->sending_ = false;
        });
}

void SigViewController::commentAnswered(const kit::Value& reply) {
    sending_ = false;
    if (reply.get("status").intValue() != 1) return;
    kit::ProgressHUD::dismiss();
    // Not waited for: the callbacks capture nothing of the page, so the reward toast can still
    // appear after it has closed.
    GrowthRequest::userHonourIncreaseWithop_type(
        kCommentGrowth, "", [](kit::Value growth, kit::Value) { growthAnswered(growth); }, [](const kit::HttpError&) {});
    // Set before the pop, so whoever holds the page can read the result once it closes.
    commentSuccess = true;
    if (auto nav = navigationController()) nav->popViewController(true);
}

}  // namespace client
