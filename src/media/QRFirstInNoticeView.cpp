/*
 * Builds a modal card over a dimmed background and sees that it closes once. showinView adds it to
 * a host and show springs it open. The confirm button and a tap outside both end in
 * dismissWithRecall, where dismissing_ lets the first one win. The delegate is held strongly until
 * the closing animation ends, so it lives at least as long as the card needs it.
 */
#include "src/media/QRFirstInNoticeView.h"

#include "kit/foundation/Settings.h"
#include "kit/ui/GestureRecognizer.h"

namespace client {

namespace {

constexpr double kCard = 280;
const kit::Color kDark = kit::Color::rgb(51, 51, 51);

std::shared_ptr<kit::Label> centred(const kit::Rect& frame, const std::string& text, double size,
                                    kit::Color color = kit::Color::black()) {
    auto label = std::make_shared<kit::Label>(frame);
    label->setText(text);
    label->font = kit::Font::system(size);
    label->textColor = color;
    label->textAlignment = kit::TextAlignment::Center;
    return label;
}

}  // namespace

std::shared_ptr<QRFirstInNoticeView> QRFirstInNoticeView::make(const kit::Rect& frame) {
    std::shared_ptr<QRFirstInNoticeView> notice(new QRFirstInNoticeView(frame));
    notice->backgroundColor = kit::Color::clear();
    std::weak_ptr<QRFirstInNoticeView> weak = notice;
    // The notice owns the recognizer and the recognizer owns this action, so a strong pointer
    // would close a cycle.
    notice->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto n = weak.lock()) n->dismiss();
    }));
    // mainLayout() uses shared_from_this(), so it has to wait until notice owns the object.
    notice->mainLayout();
    return notice;
}

void QRFirstInNoticeView::mainLayout() {
    // This full-size layer carries the card and is what gets scaled and faded. The dimming colour
    // sits on the notice itself, so it isn't scaled along with the card.
    backView = std::make_shared<kit::View>(bounds());
    addSubview(backView);

    mainView = std::make_shared<kit::View>(kit::Rect{0, 0, kCard, kCard});
    mainView->setCenter(backView->center());
    mainView->backgroundColor = kit::Color::rgb(255, 255, 255);
    mainView->layer().cornerRadius = 5;
    mainView->setClipsToBounds(true);
    // Taps on the card stay on the card.
    std::weak_ptr<QRFirstInNoticeView> weak = std::static_pointer_cast<QRFirstInNoticeView>(shared_from_this());
    mainView->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto n = weak.lock()) n->tapMain();
    }));
    backView->addSubview(mainView);

    titleLabel = centred({0, 15, kCard, 30}, "首次进入高级编辑模式?", 15);
    mainView->addSubview(titleLabel);
    // Centred on the point (140, 100) of the card: the left edge is 140 - 54.75 = 85.25 and the
    // top 100 - 54.5 = 45.5.
    awardImage = std::make_shared<kit::ImageView>(kit::Rect{140 - 109.5 / 2, 100 - 109.0 / 2, 109.5, 109});
    awardImage->image = kit::Image::named("di_QR_pc", {109.5, 109});
    mainView->addSubview(awardImage);
    introLabel = centred({0, 160, kCard, 30}, "请用电脑登陆以下网址", 13);
    mainView->addSubview(introLabel);

    auto address = centred({0, 190, kCard, 30}, "", 13, kDark);
    kit::TextAttributes look;
    look.font = kit::Font::system(13);
    look.color = kDark;
    look.underline = true;
    // The attributed text takes the place of the empty string above and brings its own font,
    // colour and underline.
    address->setAttributedText(kit::AttributedString(kit::Settings::string("web_editor.site"), look));
    mainView->addSubview(address);

    certainBtn = std::make_shared<kit::Button>(kit::Rect{0, 230, kCard, 50});
    certainBtn->backgroundColor = kit::Color::rgb(250, 250, 250);
    certainBtn->setTitle("确定");
    certainBtn->setTitleColor(kDark);
    certainBtn->titleLabel()->font = kit::Font::system(15);
    certainBtn->addTarget(certainBtn.get(), kit::ControlEvent::TouchUpInside, [weak] {
        if (auto n = weak.lock()) n->certainAction();
    });
    mainView->addSubview(certainBtn);

    // Shares its top edge with the button and is added after it, so the hairline stays visible
    // over the button's background.
    auto separator = std::make_shared<kit::View>(kit::Rect{0, 230, kCard, 0.5});
    separator->backgroundColor = kit::Color::rgb(230, 230, 230);
    mainView->addSubview(separator);
}

void QRFirstInNoticeView::showinView(const std::shared_ptr<kit::View>& host) {
    // Without a host the card is neither added nor animated, and it can still be shown later.
    if (!host) return;
    host->addSubview(shared_from_this());
    show();
}

void QRFirstInNoticeView::show() {
    // Starts almost at nothing but not at exactly 0, since a zero scale has no inverse.
    backView->setTransform(kit::AffineTransform::scale(0.0001, 0.0001));
    std::weak_ptr<QRFirstInNoticeView> weak = std::static_pointer_cast<QRFirstInNoticeView>(shared_from_this());
    kit::View::animateSpring(0.3, 0, 0.7, 0, kit::AnimationOption::CurveEaseIn, [weak] {
        auto n = weak.lock();
        if (!n) return;
        n->backView->setTransform(kit::AffineTransform::identity());
        n->backgroundColor = kit::Color::rgb(0, 0, 0, 0.5);
    });
}

void QRFirstInNoticeView::certainAction() {
    // The flag is checked here as well because the delegate is called before dismissWithRecall can
    // look at it; otherwise a second tap during the fade would confirm twice.
    if (dismissing_) return;
    if (delegate) delegate->clickCertainBtnInView(this);
    // With false the delegate isn't also told of a dismissal, so a confirmed card reports one
    // outcome.
    dismissWithRecall(false);
}

void QRFirstInNoticeView::dismiss() { dismissWithRecall(true); }

void QRFirstInNoticeView::dismissWithRecall(bool recall) {
    // One dismissal: a second tap while the card fades changes nothing.
    if (dismissing_) return;
    dismissing_ = true;
    backView->setTransform(kit::AffineTransform::identity());
    // A strong pointer on purpose: the host may drop the notice during the fade, and the
    // completion still needs it. The cycle doesn't last, as the animation's blocks are released
    // with it.
    auto self = std::static_pointer_cast<QRFirstInNoticeView>(shared_from_this());
    kit::View::animate(
        0.3,
        [self] {
            self->backgroundColor = kit::Color::clear();
            self->backView->alpha = 0;
        },
        [self, recall](bool) {
            // The delegate hears of the dismissal while the notice is still in its host, and
            // before the pointer to it is let go below.
            if (recall && self->delegate) self->delegate->dismissView(self.get());
            self->hidden = true;
            self->removeFromSuperview();
            // The card held its delegate; let go now that it is gone.
            self->delegate.reset();
        });
}

}  // namespace client
