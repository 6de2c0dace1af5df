/*
 * Builds a panel of reason rows stacked from the top with a two-button bar added last, and keeps
 * the current choice until it is confirmed. A tap on a row reaches reportReasonClicked, which
 * stores the text and the id; confirmbClicked hands that stored pair to the delegate, while
 * cancelClicked only asks it to dismiss the panel. The constructor leaves the panel empty, so it
 * has to be made through initWithFrame.
 */
#include "src/posts/ReportView.h"

#include <tuple>

#include "kit/ui/Font.h"
#include "src/posts/CardButtonBar.h"
#include "src/posts/PostText.h"

namespace client {

namespace {

std::shared_ptr<kit::View> reportLine(const kit::Rect& frame, const kit::Color& colour) {
    auto line = std::make_shared<kit::View>(frame);
    line->backgroundColor = colour;
    return line;
}

}  // namespace

const std::vector<std::string>& ReportView::reasons() {
    static const std::vector<std::string> texts = {"违反法律法规", "发布虚假信息", "未经许可的广告", "恶意刷屏", "其他"};
    return texts;
}

// build calls shared_from_this, which works only once a shared_ptr owns the view. That is why the
// rows are not made in the constructor.
std::shared_ptr<ReportView> ReportView::initWithFrame(const kit::Rect& frame) {
    auto view = std::make_shared<ReportView>(frame);
    view->build();
    return view;
}

ReportView::ReportView(const kit::Rect& frame) : kit::View(frame) {}

void ReportView::build() {
    const double w = frame().width;
    auto self = std::static_pointer_cast<ReportView>(shared_from_this());
    backgroundColor = kit::Color::white();
    layer().cornerRadius = 5;
    setClipsToBounds(true);
    const kit::Color rowLine = PostText::colorFromHexText(std::string("#E6E6E6"));
    for (std::size_t i = 0; i < reasons().size(); ++i) {
        const double y = kRowHeight * double(i);
        // The line marks the row's top edge, so the first row has one too and nothing is drawn
        // below the last.
        addSubview(reportLine({65, y, w - 130, 0.5}, rowLine));
        auto b = std::make_shared<kit::Button>(kit::Rect(0, y, w, kRowHeight));
        b->setTitle(reasons()[i]);
        b->titleLabel()->font = kit::Font::system(15);
        b->setTitleColor(PostText::colorFromHexText(std::string("#666666")));
        b->setTitleColor(PostText::colorFromHexText(std::string("#FF8400")), kit::ControlState::Selected);
        b->tag = kFirstTag + int(i);
        // The lambda takes a plain pointer: a shared one, kept by a button this view owns, would
        // form a cycle and keep the view alive.
        b->addTarget(self, kit::ControlEvent::TouchUpInside,
                     [raw = this](kit::Control& c) { raw->reportReasonClicked(static_cast<kit::Button&>(c)); });
        addSubview(b);
        // Overwritten on each pass, so it ends up as the button of the last row.
        reportBtn = b;
    }
    // Added after the rows, so the bar lies above any row it overlaps.
    std::tie(cancelBtn, confirmbBtn) = CardButtonBar::add(*this, "取消", "确定");
    cancelBtn->addTarget(self, kit::ControlEvent::TouchUpInside, [raw = this](kit::Control&) { raw->cancelClicked(); });
    confirmbBtn->addTarget(self, kit::ControlEvent::TouchUpInside,
                           [raw = this](kit::Control&) { raw->confirmbClicked(); });
}

void ReportView::reportReasonClicked(kit::Button& sender) {
    if (selected_) selected_->setSelected(false);
    // A repeat tap on the chosen reason leaves it chosen.
    sender.setSelected(true);
    selected_ = std::static_pointer_cast<kit::Button>(sender.shared_from_this());
    const int row = sender.tag - kFirstTag;
    if (row < 0 || row >= int(reasons().size())) return;
    reportStr_ = reasons()[std::size_t(row)];
    // Tag 200 is row 0 and gives id 1, tag 204 gives id 5; 0 stays free to mean that nothing was
    // chosen.
    reportID_ = sender.tag - (kFirstTag - 1);
}

void ReportView::cancelClicked() {
    // The delegate is held weakly, so a tap after it is gone does nothing.
    if (auto d = delegate.lock()) d->dismissReportView();
}

void ReportView::confirmbClicked() {
    if (auto d = delegate.lock()) d->reportWithReason(reportStr_, reportID_);
}

}  // namespace client
