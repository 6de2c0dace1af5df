/*
 * Edits the nickname in a single text field and saves it through the account service. Each edit
 * passes through the length cut, and finishing checks the text, trims it and sends it. The stored
 * nickname and the opener's callback are touched only after the service answers with status 1. The
 * sending_ flag spans the time from sending to either kind of answer, so one request is out at a
 * time.
 */
#include "src/user/NickViewController.h"

#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/services/Analytics.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/net/AccountRequest.h"
#include "src/session/FieldChecks.h"
#include "src/session/Users.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {
// Shared by pageBegin and pageEnd so that the two calls name the same page.
constexpr const char* kNicknamePage = "Nickname_Modify_Page";
}  // namespace

void NickViewController::viewDidLoad() {
    RightViewController::viewDidLoad();
    initView();
}

void NickViewController::initView() {
    const auto& root = view();
    root->backgroundColor = kit::Color::rgb(245, 245, 245);
    const double width = kit::Screen::main().width;
    auto row = std::make_shared<kit::View>(kit::Rect{0, kNavigationHeight + 15, width, 44});
    row->backgroundColor = kit::Color::white();
    root->addSubview(row);
    nickTextField = std::make_shared<kit::TextField>(kit::Rect{15, 0, width - 30, 44});
    nickTextField->font = kit::Font::system(15);
    nickTextField->clearButtonMode = kit::TextFieldViewMode::WhileEditing;
    row->addSubview(nickTextField);

    // The field is owned by this controller, so a strong pointer in its action would form a cycle
    // and neither would be freed.
    auto weak = weakSelf<NickViewController>(this);
    nickTextField->addTarget(this, kit::ControlEvent::EditingChanged, [weak] {
        if (auto self = weak.lock()) self->textFiledEditChanged();
    });
    setTitle("修改昵称");
    nickTextField->becomeFirstResponder();
    nickTextField->setText(nickStr);
    nickTextField->setDelegate(weak);
}

void NickViewController::viewDidAppear(bool animated) {
    RightViewController::viewDidAppear(animated);
    kit::Analytics::pageBegin(kNicknamePage);
}

void NickViewController::viewDidDisappear(bool animated) {
    RightViewController::viewDidDisappear(animated);
    kit::Analytics::pageEnd(kNicknamePage);
}

void NickViewController::textFiledEditChanged() {
    // Pinyin still being composed is not cut: the cut waits for the chosen text.
    if (kit::Keyboard::inputModeLanguage() == "zh-Hans" && nickTextField->markedTextRange()) return;
    // Cut whole characters: an emoji across the limit goes as a whole.
    const std::string& text = nickTextField->text();
    // Eleven letters and an emoji of two units make 13, over the limit of 12, so the prefix keeps
    // just the eleven letters.
    if (FieldChecks::length(text) > kLimit) nickTextField->setText(kit::text::utf16Prefix(text, kLimit));
}

void NickViewController::finish(kit::Button&) {
    if (sending_) return;
    const std::string text = nickTextField->text();
    if (!FieldChecks::nickname(text, "请输入新的昵称").passOrShow()) return;
    const std::string nickname = FieldChecks::trimmedOfBlanks(text);
    // Set only after the check has passed, so a rejected nickname leaves the button usable.
    sending_ = true;
    auto weak = weakSelf<NickViewController>(this);
    AccountRequest::UpdataphoneNickname(
        nickname,
        [weak, nickname](kit::Value reply, kit::Value) {
            if (auto self = weak.lock()) self->answered(reply, nickname);
        },
        [weak](const kit::HttpError&) {
            // A transport failure keeps the page open with the typed text and only allows sending
            // again.
            if (auto self = weak.lock()) self->sending_ = false;
        });
}

void NickViewController::answered(const kit::Value& reply, const std::string& nickname) {
    // Cleared before the status is looked at, so a refused nickname can be corrected and sent
    // again.
    sending_ = false;
    // Whatever the service's reason, the person is told the same and may retype.
    if (reply.get("status").intValue() != 1) {
        kit::ProgressHUD::showErrorWithStatus("昵称过长，请您重新输入");
        return;
    }
    kit::ProgressHUD::showSuccessWithStatus("昵称修改成功");
    // The trimmed nickname that was sent is stored, not the field's present text, which may have
    // changed since. The callback is optional and runs before the page closes, so the opener
    // already has the new name when it returns to view.
    Users::setNickName(nickname);
    if (nickBlock) nickBlock(nickname);
    if (auto nav = navigationController()) nav->popViewController(true);
}

}  // namespace client
