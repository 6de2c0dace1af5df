/*
 * Builds the filter menu once, in its shorter layout, and converts it to the topic layout on
 * request. The option buttons are stacked 50 points apart in a panel and report through three
 * handlers, each of which closes the menu, updates the button images and tells the delegate, if
 * there still is one. The order options act as one choice among several, while the other buttons
 * flip on and off. Opening and closing animate the same two things in opposite directions, the
 * background colour and the panel's scale.
 */
#include "src/posts/PostsFilterView.h"

#include "kit/foundation/Screen.h"

namespace client {

// Creation takes two steps because build calls shared_from_this, which needs a shared_ptr that
// already owns the view. The constructor alone leaves the view without panel and buttons.
std::shared_ptr<PostsFilterView> PostsFilterView::initWithFrame(const kit::Rect& frame) {
    auto view = std::make_shared<PostsFilterView>(frame);
    view->build();
    return view;
}

PostsFilterView::PostsFilterView(const kit::Rect& frame) : kit::View(frame) {}

// Needs whiteBackView, whose width it takes over. The caller still has to set the target and, for
// an order option, the tag.
std::shared_ptr<kit::Button> PostsFilterView::option(double y, const char* image) {
    auto b = std::make_shared<kit::Button>(kit::Rect(0, y, whiteBackView->frame().width, 50));
    b->setImage(kit::Image::named(image));
    whiteBackView->addSubview(b);
    return b;
}

void PostsFilterView::separator(double y) {
    auto line = std::make_shared<kit::View>(kit::Rect(2, y, whiteBackView->frame().width - 4, 0.5));
    line->backgroundColor = kit::Color::rgb(230, 230, 230);
    whiteBackView->addSubview(line);
}

void PostsFilterView::build() {
    const double W = kit::Screen::main().width;
    auto self = std::static_pointer_cast<PostsFilterView>(shared_from_this());
    backgroundColor = backColor;
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    // The closure captures a raw pointer, so it does not itself keep the view alive.
    tap->addTarget(self, [raw = this](kit::GestureRecognizer&) { raw->dismiss(); });
    addGestureRecognizer(tap);
    // It grows from and shrinks toward 90 % along its top edge; the anchor
    // goes first so that the frame places the panel where it is meant to be.
    whiteBackView = std::make_shared<kit::ImageView>();
    whiteBackView->layer().anchorPoint = {0.9, 0};
    whiteBackView->setFrame({W - 133, 0, 127, 155});
    whiteBackView->image = kit::Image::named("di_post_filter_bg");
    // The buttons lie inside this image view, so it has to accept touches for them to be tapped.
    whiteBackView->userInteractionEnabled = true;
    addSubview(whiteBackView);
    latestReplyBtn_ = option(5, "di_filter_latestreplay_highlighted");
    // For the order options the tag minus 100 is the index the delegate receives: 101 gives 1
    // here, 100 gives 0 and 102 gives 2.
    latestReplyBtn_->tag = 101;
    latestPostBtn_ = option(55, "di_filter_latestpost_normal");
    latestPostBtn_->tag = 100;
    postTypeBtn_ = option(105, "di_filter_post_unselected");
    postTypeBtn_->tag = 102;
    for (auto& b : {latestReplyBtn_, latestPostBtn_}) {
        b->addTarget(self, kit::ControlEvent::TouchUpInside, [raw = this](kit::Control& c) {
            raw->postFilterAction(static_cast<kit::Button&>(c));
        });
    }
    // In this layout the third button is an on/off switch; setIsTopic turns it into an order
    // option.
    postTypeBtn_->addTarget(self, kit::ControlEvent::TouchUpInside, [raw = this](kit::Control& c) {
        raw->postTypeAction(static_cast<kit::Button&>(c));
    });
    separator(55);
    separator(105);
}

// mineBtn_ doubles as the mark that the topic layout is built, so a second call with true adds
// nothing twice. A call with false changes only the flag.
void PostsFilterView::setIsTopic(bool topic) {
    isTopic_ = topic;
    if (!topic || mineBtn_) return;
    auto self = std::static_pointer_cast<PostsFilterView>(shared_from_this());
    // The old handler goes first, or one tap would both flip the post type and choose an order.
    postTypeBtn_->removeTarget(nullptr, kit::ControlEvent::TouchUpInside);
    postTypeBtn_->addTarget(self, kit::ControlEvent::TouchUpInside, [raw = this](kit::Control& c) {
        raw->postFilterAction(static_cast<kit::Button&>(c));
    });
    postTypeBtn_->setImage(kit::Image::named("di_filter_hotpost_unselected"));
    separator(155);
    kit::Rect f = whiteBackView->frame();
    // One more row of 50 takes the height from 155 to 205; the new separator and button start at
    // the old bottom edge, 155.
    whiteBackView->setFrame({f.x, 64, 127, 205});
    mineBtn_ = option(155, "di_filter_mypost_unselected");
    mineBtn_->addTarget(self, kit::ControlEvent::TouchUpInside, [raw = this](kit::Control& c) {
        raw->postOfmineAction(static_cast<kit::Button&>(c));
    });
}

void PostsFilterView::show() {
    // Unhidden before the animation starts, so that the growing panel can be seen.
    hidden = false;
    std::weak_ptr<PostsFilterView> weak = std::static_pointer_cast<PostsFilterView>(shared_from_this());
    kit::View::animate(kDuration, [weak] {
        if (auto self = weak.lock()) {
            self->backgroundColor = self->backColor;
            self->whiteBackView->setTransform(kit::AffineTransform::identity());
        }
    });
}

void PostsFilterView::dismiss() {
    std::weak_ptr<PostsFilterView> weak = std::static_pointer_cast<PostsFilterView>(shared_from_this());
    kit::View::animate(
        kDuration,
        [weak] {
            if (auto self = weak.lock()) {
                self->backgroundColor = kit::Color::clear();
                self->whiteBackView->setTransform(kit::AffineTransform::scale(0, 0));
            }
        },
        [weak](bool) {
            // Hidden only once the animation has ended; doing it earlier would cut off the
            // shrinking.
            if (auto self = weak.lock()) self->hidden = true;
        });
}

// Each button's image is chosen by comparing its address with the sender's, so at most one order
// option is highlighted. Tapping the latest reply button, tag 101, highlights it, resets the
// others and sends index 1.
void PostsFilterView::postFilterAction(kit::Button& sender) {
    dismiss();
    latestPostBtn_->setImage(kit::Image::named(&sender == latestPostBtn_.get() ? "di_filter_latestpost_highlighted"
                                                                                : "di_filter_latestpost_normal"));
    latestReplyBtn_->setImage(kit::Image::named(&sender == latestReplyBtn_.get() ? "di_filter_latestreplay_highlighted"
                                                                                  : "di_filter_latestreplay_normal"));
    if (mineBtn_) {  // the topic layout, whatever the flag says now
        postTypeBtn_->setImage(kit::Image::named(&sender == postTypeBtn_.get() ? "di_filter_hotpost_selected"
                                                                                : "di_filter_hotpost_unselected"));
    }
    if (auto d = delegate.lock()) d->postFilterIndex(sender.tag - 100);
}

void PostsFilterView::postTypeAction(kit::Button& sender) {
    dismiss();
    // The new state is the opposite of the stored one: the first tap finds the button unselected
    // and sends 1, the next sends 0. The button's own selected flag is the only record of it.
    const bool on = !sender.isSelected();
    if (auto d = delegate.lock()) d->postTypeIndex(on ? 1 : 0);
    sender.setImage(kit::Image::named(on ? "di_filter_post_selected" : "di_filter_post_unselected"));
    sender.setSelected(on);
}

void PostsFilterView::postOfmineAction(kit::Button& sender) {
    dismiss();
    const bool on = !sender.isSelected();
    if (auto d = delegate.lock()) d->postOfMine(on);
    sender.setImage(kit::Image::named(on ? "di_filter_mypost_selected" : "di_filter_mypost_unselected"));
    sender.setSelected(on);
}

}  // namespace client
