/*
 * Builds three rows from a NoticeChoice and keeps one of them selected. A row's tag carries its
 * value, so a tap can be turned back into the number to store. The selected_ pointer follows the
 * highlighted row, which lets a tap clear the old one without searching.
 */
#include "src/user/NoticeChoiceController.h"

#include "kit/foundation/Screen.h"
#include "src/net/CommonUtils.h"
#include "src/session/UserSetting.h"
#include "src/ui/WeakSelf.h"
#include "src/user/SettingRow.h"

namespace client {

void NoticeChoiceController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    initView();
}

void NoticeChoiceController::initView() {
    setTitle(choice_.title);
    const kit::Screen& screen = kit::Screen::main();
    scrollView = std::make_shared<BaseScrollView>(
        kit::Rect{0, kNavigationHeight, screen.width, screen.height - kNavigationHeight});
    scrollView->delaysContentTouches = false;
    scrollView->alwaysBounceVertical = true;
    scrollView->backgroundColor = kit::Color::rgb(245, 245, 245);
    view()->addSubview(scrollView);
    auto box = std::make_shared<kit::View>(kit::Rect{0, 8, screen.width, 135});
    box->backgroundColor = kit::Color::white();
    scrollView->addSubview(box);

    const int shown = choice_.shownValue();
    auto weak = weakSelf<NoticeChoiceController>(this);
    for (int i = 0; i < 3; ++i) {
        auto row = std::make_shared<NotificationSelectBtn>(
            kit::Rect{0, kSettingRowHeight * i, screen.width, kSettingRowHeight});
        // Tags run from 200 to 202; setBtnClicked subtracts kFirstTag to get back 0, 1 or 2.
        row->tag = kFirstTag + i;
        row->setTitle(choice_.texts[static_cast<std::size_t>(i)]);
        row->addTarget(this, kit::ControlEvent::TouchUpInside, [weak](kit::Control& sender) {
            if (auto self = weak.lock()) self->setBtnClicked(static_cast<NotificationSelectBtn&>(sender));
        });
        box->addSubview(row);
        // Lines go only between rows, so the first has none above it.
        if (i > 0) box->addSubview(makeSettingLine({12, kSettingRowHeight * i, screen.width - 12, 0.5}));
        if (i == shown) {
            row->setSelected(true);
            selected_ = row;
        }
    }
}

void NoticeChoiceController::setBtnClicked(NotificationSelectBtn& row) {
    // Only the upload mark depends on checkLogin; the choice itself is stored either way.
    if (!CommonUtils::checkLogin()) UserSetting::updateUserSettingWithStatus(1);
    choice_.set(row.tag - kFirstTag);
    // Clearing the old row must come before the toggle. When the selected row is tapped again it
    // is first switched off, then toggled back on, so one row always stays selected.
    if (selected_) selected_->setSelected(false);
    row.setSelected(!row.isSelected());
    selected_ = std::static_pointer_cast<NotificationSelectBtn>(row.shared_from_this());
}

}  // namespace client
