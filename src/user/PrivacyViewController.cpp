/*
 * Builds the privacy page as form rows, with one row leading to a choice screen. The row's text is
 * filled in at each appearance, and leaving the page triggers the upload of pending choices.
 */
#include "src/user/PrivacyViewController.h"

#include "kit/ui/NavigationController.h"
#include "src/session/LoginNecessary.h"
#include "src/ui/WeakSelf.h"
#include "src/user/NoticeChoice.h"
#include "src/user/NoticeChoiceController.h"
#include "src/user/NoticeSettingUpload.h"
#include "src/user/SettingForm.h"

namespace client {

void PrivacyViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    LoginNecessary::getPrivacySetting();
    setTitle("隐私设置");
    SettingForm form(*view());
    scrollView = form.scroll;
    // The handlers hold the controller weakly, since it owns the controls that own them.
    auto weak = weakSelf<PrivacyViewController>(this);
    dynamicStatuLab = form.valueRow("公开发帖动态", "", [weak] {
        if (auto self = weak.lock()) self->dynamicClicked();
    });
    form.gap();
    auto toggle = form.switchRow("允许通过手机号找到我");
    toggle->addTarget(this, kit::ControlEvent::ValueChanged, [weak] {
        if (auto self = weak.lock()) self->privacyClicked();
    });
    privacySwitch = toggle;
    form.finish();
    // Keeps the views owned once the local form is gone; the outlets do not.
    views_ = form.views;
}

void PrivacyViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // The row was made with an empty text; reading the choice here also shows a change made on the
    // pushed screen.
    if (auto label = dynamicStatuLab.lock()) label->setText(NoticeChoice::dynamic().shownText());
}

void PrivacyViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    NoticeSettingUpload::uploadIfPending();
}

void PrivacyViewController::dynamicClicked() {
    if (auto nav = navigationController()) nav->pushViewController(std::make_shared<DynamicSetViewController>(), true);
}

}  // namespace client
