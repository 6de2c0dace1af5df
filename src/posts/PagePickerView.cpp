/*
 * Builds a sheet that waits just below the view's bottom edge, and slides it in and out by
 * animating its y together with the dimming behind it. The view is the wheel's data source and
 * delegate, so the rows come from pages whenever the wheel asks. The cancel button and a tap
 * outside the sheet both end in dismiss, while sureBtn gets no action here and does not close the
 * sheet by itself.
 */
#include "src/posts/PagePickerView.h"

#include "kit/foundation/Text.h"
#include "kit/ui/Font.h"
#include "kit/ui/GestureRecognizer.h"

namespace client {

namespace {

std::shared_ptr<kit::Button> sheetButton(const kit::Rect& frame, const char* title) {
    auto b = std::make_shared<kit::Button>(frame);
    b->setTitle(title);
    b->setTitleColor(kit::Color::black());
    return b;
}

}  // namespace

// Building is a separate step because it needs shared_from_this, which is not usable inside the
// constructor.
std::shared_ptr<PagePickerView> PagePickerView::initWithFrame(const kit::Rect& frame) {
    auto view = std::make_shared<PagePickerView>(frame);
    view->build();
    return view;
}

PagePickerView::PagePickerView(const kit::Rect& frame) : kit::View(frame) {}

void PagePickerView::build() {
    const double W = frame().width;
    auto self = std::static_pointer_cast<PagePickerView>(shared_from_this());
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    tap->addTarget(self, [raw = this](kit::GestureRecognizer&) { raw->dismiss(); });
    addGestureRecognizer(tap);

    // Parked exactly below the visible area: in a view 667 high it waits at 667, and show raises
    // it to 667 - 225 = 442.
    bottomView = std::make_shared<kit::View>(kit::Rect(0, frame().height, W, kSheetHeight));
    bottomView->backgroundColor = kit::Color::white();
    bottomView->layer().borderWidth = 0.5;
    bottomView->layer().borderColor = kit::Color::rgb(230, 230, 230);
    bottomView->setClipsToBounds(true);
    // Taps on the sheet itself stay there instead of closing it.
    auto keep = std::make_shared<kit::TapGestureRecognizer>();
    keep->addTarget(self, [](kit::GestureRecognizer&) {});
    bottomView->addGestureRecognizer(keep);
    addSubview(bottomView);

    picker = std::make_shared<kit::PickerView>(kit::Rect(0, 25, W, 200));
    // pages is still 0 at this point, so there are no rows until the host sets it and the wheel
    // asks again.
    picker->setDataSource(std::static_pointer_cast<kit::PickerViewDataSource>(self));
    picker->setDelegate(std::static_pointer_cast<kit::PickerViewDelegate>(self));
    bottomView->addSubview(picker);

    auto cancel = sheetButton({10, 5, 70, 35}, "取消");
    cancel->addTarget(self, kit::ControlEvent::TouchUpInside, [raw = this](kit::Control&) { raw->dismiss(); });
    bottomView->addSubview(cancel);
    // Ends 10 points from the right edge, mirroring the cancel button's left margin.
    sureBtn = sheetButton({W - 80, 5, 70, 35}, "确定");
    bottomView->addSubview(sureBtn);
}

std::optional<std::string> PagePickerView::titleForRow(kit::PickerView&, int row, int) {
    // Rows count from 0 and pages from 1, so row 4 reads "第5页"; a host reading the selected row
    // has to add 1 as well.
    return kit::text::format("第%d页", row + 1);
}

void PagePickerView::show() {
    // Unhidden before the animation starts, or the slide would not be seen.
    hidden = false;
    // The animation holds the view weakly, so it neither prolongs its life nor touches it once it
    // is gone.
    std::weak_ptr<PagePickerView> weak = std::static_pointer_cast<PagePickerView>(shared_from_this());
    kit::View::animate(kDuration, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->backgroundColor = kit::Color::rgb(0, 0, 0, 0.3);
        kit::Rect f = self->bottomView->frame();
        f.y = self->frame().height - kSheetHeight;
        self->bottomView->setFrame(f);
    });
}

void PagePickerView::dismiss() {
    std::weak_ptr<PagePickerView> weak = std::static_pointer_cast<PagePickerView>(shared_from_this());
    kit::View::animate(
        kDuration,
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            self->backgroundColor = kit::Color::clear();
            kit::Rect f = self->bottomView->frame();
            f.y = self->frame().height;
            self->bottomView->setFrame(f);
        },
        [weak](bool) {
            // Hidden only on completion, so that the sheet stays visible while it slides down.
            if (auto self = weak.lock()) self->hidden = true;
        });
}

}  // namespace client
