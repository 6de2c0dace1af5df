/*
 * Runs one shared banner as a queue of notices driven by delayed steps. A payload is appended to
 * dataSource, and setIsDisplay() starts the steps only when it is the sole entry; after that each
 * dismissNoticeView() removes the front entry and either shows the next one and schedules another
 * step, or fades the banner out. The front entry is therefore the notice on show, and at most one
 * chain of steps runs while the queue is not empty.
 */
#include "src/user/NoticeToastView.h"

#include "kit/foundation/Environment.h"

#include "kit/foundation/Dispatch.h"
#include "kit/foundation/Screen.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"

namespace client {

namespace {

// The slide is over before the next step: the pause of 1 and the scroll of 3 end at 4 seconds, the
// step comes at 5.
constexpr double kTop = 64;
constexpr double kHeight = 35;
constexpr double kTextLeft = 30;
constexpr double kTextMargin = 40;  // the icon's side plus the right margin
constexpr double kShowSeconds = 5;
constexpr double kPause = 1;
constexpr double kScroll = 3;
constexpr double kFade = 0.3;

// Returned by reference, so callers fill and clear the slot itself.
std::shared_ptr<NoticeToastView>& shared() {
    struct Slot {
        std::shared_ptr<NoticeToastView> value;
    };
    return kit::Environment::current().get<Slot>().value;
}

double textWidth() { return kit::Screen::main().width - kTextMargin; }

}  // namespace

// The payload is queued even when the view is null; its step then runs without the banner being
// added anywhere.
void NoticeToastView::showData(const kit::Value& data, const std::shared_ptr<kit::View>& view) {
    auto banner = singleInstanceWithData(data);
    if (!view) return;
    if (banner->superview() == view) {
        view->bringSubviewToFront(banner);
    } else {
        view->addSubview(banner);
    }
}

std::shared_ptr<NoticeToastView> NoticeToastView::singleInstanceWithData(const kit::Value& data) {
    auto& banner = shared();
    if (!banner) banner = std::make_shared<NoticeToastView>(kit::Value::dict());
    // Appended before setIsDisplay(), which decides by the queue's size whether to start the
    // steps.
    banner->dataSource.push_back(data);
    banner->setIsDisplay(true);
    return banner;
}

void NoticeToastView::reset() {
    if (auto& banner = shared()) banner->removeFromSuperview();
    shared().reset();
}

NoticeToastView::NoticeToastView(const kit::Value& /*dic*/) { mainLayout(); }

void NoticeToastView::mainLayout() {
    const double w = kit::Screen::main().width;
    isDisplay_ = false;
    setFrame({0, kTop, w, kHeight});
    backgroundColor = kit::Color::black().withAlpha(0.3);
    userInteractionEnabled = false;

    auto icon = std::make_shared<kit::ImageView>(kit::Rect{10, 11, 15, 13});
    icon->image = kit::Image::named("co_notice_voice");
    addSubview(icon);

    // The clipping box spans from 30 to 10 short of the right edge, so a label wider than it never
    // runs over the icon.
    auto box = std::make_shared<kit::View>(kit::Rect{kTextLeft, 0, w - kTextMargin, kHeight});
    box->setClipsToBounds(true);
    addSubview(box);

    contentLabel = std::make_shared<kit::Label>(kit::Rect{0, 0, w - kTextMargin, kHeight});
    contentLabel->textColor = kit::Color::white();
    contentLabel->font = kit::Font::system(13);
    box->addSubview(contentLabel);
}

void NoticeToastView::setIsDisplay(bool display) {
    // Full opacity again, as a notice may arrive while the banner is fading out.
    alpha = 1;
    isDisplay_ = display;
    // With two or more entries a step is already pending, and a second chain would cut notices
    // short.
    if (dataSource.size() == 1) {
        showLabelAnimate();
        scheduleStep();
    }
}

// The block holds the banner strongly, so it outlives a reset() until its step has run.
void NoticeToastView::scheduleStep() {
    auto self = std::static_pointer_cast<NoticeToastView>(shared_from_this());
    kit::dispatch::after(kShowSeconds, [self] { self->dismissNoticeView(self); });
}

void NoticeToastView::showLabelAnimate() {
    if (dataSource.empty()) return;
    const kit::Value& payload = dataSource.front();
    contentLabel->setText(payload.get("content").stringValue());
    // Undoes the slide of the previous notice before the frame is read and set.
    contentLabel->setTransform(kit::AffineTransform::identity());
    contentLabel->numberOfLines = 0;

    kit::Rect frame = contentLabel->frame();
    // A width of 0 measures the text on one line.
    frame.width = contentLabel->sizeThatFits({0, kHeight}).width;
    const double room = textWidth();
    if (frame.width < room) {
        contentLabel->setFrame({0, 0, room, kHeight});
        return;
    }
    contentLabel->setFrame(frame);
    // The part of the text that does not fit: on a screen 320 wide the room is 280, so a text of
    // 400 slides left by 120.
    const double shift = frame.width - room;
    auto label = contentLabel;
    // A pause that changes nothing, then one slide that brings the end of the text in.
    kit::View::animate(kPause, [] {}, [label, shift](bool) {
        kit::View::animate(kScroll, [label, shift] {
            label->setTransform(kit::AffineTransform::translation(-shift, 0));
        });
    });
}

void NoticeToastView::dismissNoticeView(const std::shared_ptr<kit::View>& view) {
    if (!dataSource.empty()) dataSource.erase(dataSource.begin());
    if (!dataSource.empty()) {
        showLabelAnimate();
        scheduleStep();
        return;
    }
    if (!view) return;
    auto self = std::static_pointer_cast<NoticeToastView>(shared_from_this());
    kit::View::animate(kFade, [view] { view->alpha = 0; }, [self, view](bool) {
        // A notice that arrived during the fade is on show with its own step
        // pending: the banner stays for it.
        if (!self->dataSource.empty()) return;
        self->isDisplay_ = false;
        view->removeFromSuperview();
    });
}

}  // namespace client
