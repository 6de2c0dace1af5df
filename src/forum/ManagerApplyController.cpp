/*
 * Collects a free-text application and sends it with a role number worked out from the title's
 * length. Edits to the text view come back through the delegate call, which decides whether the
 * submit button works and whether the hint shows. The caller has to set applyString and tagID
 * before the view loads, because the title and the duties row are built from the string once.
 * Sending reads the text view directly, and the callbacks hold the screen weakly, so a reply that
 * arrives after it has closed is ignored.
 */
#include "src/forum/ManagerApplyController.h"

#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/forum/NumberCell.h"
#include "src/forum/PlateDetailController.h"
#include "src/net/WebService.h"
#include "src/ui/PlaceholderTextView.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

const kit::Color kApplyBorder = kit::Color::rgb(230, 230, 230);
constexpr double kBoxTop = 74;
constexpr double kBoxHeight = 181;

}  // namespace

// Only the length is looked at, so the wording is free but the count matters: "会长" is 2 units and
// gives 1, "副会长" is 3 units and gives 2. A head title of three or more units would be sent as a
// deputy.
int ManagerApplyController::roleOf(const std::string& title) { return kit::text::utf16Length(title) < 3 ? 1 : 2; }

void ManagerApplyController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    const double w = kit::Screen::main().width;
    setTitle(applyString + "申请");
    view()->backgroundColor = kit::Color::rgb(245, 245, 245);

    auto box = std::make_shared<kit::View>(kit::Rect{0, kBoxTop, w, kBoxHeight});
    box->backgroundColor = kit::Color::white();
    box->layer().borderWidth = 0.5;
    box->layer().borderColor = kApplyBorder;
    view()->addSubview(box);
    // The hint is a separate label added before the text view, whose clear background lets it show
    // through. Giving the text view an opaque background would hide it.
    placeholder = std::make_shared<kit::Label>(kit::Rect{15, 0, w - 30, 35});
    placeholder->textColor = kit::Color::lightGray();
    placeholder->font = kit::Font::system(16);
    placeholder->setText("说说你的梦想");
    placeholder->userInteractionEnabled = false;
    textView = std::make_shared<kit::TextView>(kit::Rect{10, 0, w - 20, kBoxHeight});
    textView->backgroundColor = kit::Color::clear();
    textView->font = kit::Font::system(16);
    auto self = std::static_pointer_cast<ManagerApplyController>(shared_from_this());
    textView->setDelegate(std::static_pointer_cast<kit::TextViewDelegate>(self));
    box->addSubview(placeholder);
    box->addSubview(textView);

    dutyRow = std::make_shared<NumberCell>();
    dutyRow->setFrame({0, box->frame().maxY() + 10, w, 46});
    dutyRow->textLabel()->setText("查看" + applyString + "职责");
    dutyRow->layer().borderWidth = 0.5;
    dutyRow->layer().borderColor = kApplyBorder;
    // The row and the button belong to this screen and keep these closures, so a strong capture
    // would make a cycle and the screen would never be freed.
    auto weak = weakSelf<ManagerApplyController>(this);
    dutyRow->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto s = weak.lock()) s->checkTask();
    }));
    view()->addSubview(dutyRow);

    rightButton = std::make_shared<kit::Button>(kit::Rect{w - 53, 20, 53, 44});
    rightButton->setTitle("提交");
    rightButton->titleLabel()->font = kit::Font::system(14);
    rightButton->addTarget(rightButton.get(), kit::ControlEvent::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->sendComment();
    });
    navigationView->addSubview(rightButton);
    // The form opens with no text, so the button starts off. This has to come after rightButton is
    // made, since buttonUsable uses it unchecked.
    buttonUsable(false);
}

void ManagerApplyController::buttonUsable(bool on) {
    rightButton->userInteractionEnabled = on;
    rightButton->setTitleColor(on ? kit::Color::rgb(255, 205, 52) : kit::Color::white().withAlpha(0.5));
}

void ManagerApplyController::textViewDidChange(kit::TextView& view) {
    const bool blank = PlaceholderTextView::isBlank(view.text());
    buttonUsable(!blank);
    placeholder->hidden = !blank;
    // The cut keeps whole characters: an emoji across the limit goes out whole.
    if (kit::text::utf16Length(view.text()) > kLongest) view.setText(kit::text::utf16Prefix(view.text(), kLongest));
}

void ManagerApplyController::checkTask() {
    if (auto nav = navigationController()) PlateDetailController::pushDutyPage(*nav);
}

void ManagerApplyController::sendComment() {
    if (PlaceholderTextView::isBlank(textView->text())) {
        kit::ProgressHUD::showErrorWithStatus("内容不能为空");
        return;
    }
    rightButton->userInteractionEnabled = false;
    auto weak = weakSelf<ManagerApplyController>(this);
    WebService::PlateManagerApplyRole(
        roleOf(applyString), tagID, textView->text(),
        [weak](kit::Value reply, kit::Value) {
            auto self = weak.lock();
            if (!self) return;
            // The button comes back before the status is read, so an application the server
            // refuses can be sent again with the same text.
            self->rightButton->userInteractionEnabled = true;
            if (reply["result"]["status"].intValue() != 1) return;
            kit::ProgressHUD::showSuccessWithStatus("提交成功");
            if (auto nav = self->navigationController()) nav->popViewController(true);
        },
        // Refused or lost: the form stays usable for another try.
        [weak](const kit::HttpError&) {
            if (auto self = weak.lock()) self->rightButton->userInteractionEnabled = true;
        });
}

}  // namespace client
