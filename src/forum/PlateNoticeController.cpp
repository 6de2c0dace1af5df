/*
 * Shows one notice post from dataDic in a scroll view, using the same head view as a post's page.
 * viewDidLoad fills the head, lets it settle its height and then sizes the scroll area to it. The
 * stop notification and the page's disappearance both end in cancelRecord, which stops the voice
 * clip.
 */
#include "src/forum/PlateNoticeController.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationController.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/WeakSelf.h"

namespace client {

void PlateNoticeController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    auto weak = weakSelf<PlateNoticeController>(this);
    // The token is kept in a member so that the observation lasts beyond this method.
    stopVoiceToken_ = kit::NotificationCenter::defaultCenter().addObserver(
        "ResignActiveStopVoice", [weak](const kit::Notification&) {
            if (auto self = weak.lock()) self->cancelRecord();
        });
    setTitle(platename + "公告");
    const kit::Screen& screen = kit::Screen::main();
    scroll = std::make_shared<kit::ScrollView>(
        kit::Rect{0, kNavigationHeight, screen.width, screen.height - kNavigationHeight});
    view()->addSubview(scroll);

    discussDetailView = DiscussDetailView::initWithFrame({0, 10, screen.width, 0});
    discussDetailView->isNoticePost = true;
    discussDetailView->setData(dataDic, true);
    // No web body: the head lays out its text, pictures and clip and takes its height.
    discussDetailView->setContentHeight(0);
    discussDetailView->photoImage->userInteractionEnabled = true;
    discussDetailView->photoImage->addGestureRecognizer(
        std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
            if (auto self = weak.lock()) self->tapPostImage();
        }));
    scroll->addSubview(discussDetailView);
    // The height is read only after setData and setContentHeight, which determine it. The extra 10
    // covers the head's top offset: a head 300 high gives a content height of 310.
    scroll->setContentSize({screen.width, discussDetailView->frame().height + 10});
}

void PlateNoticeController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    cancelRecord();
}

void PlateNoticeController::tapPostImage() {
    const auto& post = discussDetailView ? discussDetailView->post() : nullptr;
    // An empty id still opens the page, which says the user is gone.
    const std::string uid = post ? post->uid : std::string();
    if (auto nav = navigationController()) ScreenRouter::push(*nav, "userInfo", "个人资料", kit::Value{{"userID", uid}});
}

void PlateNoticeController::cancelRecord() {
    // The observer is registered before the head view is made, so a call may find none yet.
    if (discussDetailView) discussDetailView->stopNetWorkVocie();
}

}  // namespace client
