/*
 * Stacks a picture, a main text and an optional second text in one block, and switches it between
 * empty, failed and follow looks. The initWithFrame functions run build, which makes the block;
 * the constructor alone leaves it null, so the state methods need a view from initWithFrame. Those
 * methods go through layoutBlock, which swaps the picture and moves the main text under it. The
 * refresh label and the follow button are made on first use, below the block as it then stands.
 */
#include "src/ui/NoDataView.h"

#include <utility>

#include "kit/foundation/Screen.h"

namespace client {

namespace {

const kit::Color kOrange = kit::Color::rgb(255, 130, 0);
constexpr double kTextGap = 22;

double screenWidth() { return kit::Screen::main().width; }

std::shared_ptr<kit::Label> greyLabel(const kit::Rect& frame, const std::string& text) {
    auto label = std::make_shared<kit::Label>(frame);
    label->font = kit::Font::system(14);
    label->textColor = kit::Color::lightGray();
    label->textAlignment = kit::TextAlignment::Center;
    label->setText(text);
    return label;
}

void outlineOrange(kit::View& v) {
    v.layer().borderColor = kOrange;
    v.layer().borderWidth = 0.5;
    v.layer().cornerRadius = 4;
}

}  // namespace

NoDataView::NoDataView(const kit::Rect& frame) : kit::View(frame) {}

std::shared_ptr<NoDataView> NoDataView::initWithFrame(const kit::Rect& frame,
                                                      const std::shared_ptr<kit::View>& superView,
                                                      const std::string& text, std::optional<std::string> detail) {
    auto view = std::make_shared<NoDataView>(frame);
    view->backgroundColor = kit::Color::rgb(245, 245, 245);
    view->build(text, detail);
    if (superView) superView->addSubview(view);
    return view;
}

std::shared_ptr<NoDataView> NoDataView::initWithFrame(const kit::Rect& frame,
                                                      const std::shared_ptr<kit::View>& superView,
                                                      const std::string& text) {
    return initWithFrame(frame, superView, text, std::nullopt);
}

std::shared_ptr<NoDataView> NoDataView::initWithFrame(const kit::Rect& frame,
                                                      const std::shared_ptr<kit::View>& superView) {
    return initWithFrame(frame, superView, "", std::nullopt);
}

void NoDataView::build(const std::string& text, const std::optional<std::string>& detail) {
    const double width = screenWidth();
    backView = std::make_shared<kit::View>();
    imageView = std::make_shared<kit::ImageView>(kit::Rect(0, 0, 100, 200));
    backView->addSubview(imageView);

    const double imageHeight = imageView->frame().height;
    // The main text gets 20 points when a second text follows and 40 when it stands alone;
    // mainLabelHeight repeats this choice for later layouts.
    textLabel = greyLabel({0, imageHeight + kTextGap, width, detail ? 20.0 : 40.0}, text);
    backView->addSubview(textLabel);
    // An empty detail still makes the second label; only an absent one leaves it out.
    if (detail) {
        detailTextLabel_ = greyLabel({0, textLabel->frame().maxY(), width, 20}, *detail);
        backView->addSubview(detailTextLabel_);
    }

    backView->setFrame({0, 100, width, imageHeight + kTextGap + 50});
    // The block is centred on this view's centre as its superview sees it, so
    // a view placed lower carries its block lower by the same amount.
    kit::Point c = center();
    // In a frame of 375 x 667 at the origin the centre's y is 333.5, so the 272-point block is
    // centred at 283.5 and starts at 147.5.
    backView->setCenter({c.x, c.y - 50});
    addSubview(backView);
}

void NoDataView::layoutBlock(const std::string& image, kit::Size imageSize, bool moveDetail) {
    const double width = screenWidth();
    hidden = false;
    imageView->image = kit::Image::named(image, imageSize);
    imageView->setFrame({(width - imageSize.width) / 2, 0, imageSize.width, imageSize.height});
    textLabel->setFrame({0, imageSize.height + kTextGap, width, mainLabelHeight()});
    // The follow state passes false, which leaves the second text where the last layout put it.
    if (moveDetail && detailTextLabel_) detailTextLabel_->setFrame({0, textLabel->frame().maxY(), width, 20});
    // The block keeps its top and takes a new height: a 163-point picture makes it 225 high.
    kit::Rect block = backView->frame();
    backView->setFrame({0, block.y, width, imageSize.height + kTextGap + 40});
}

void NoDataView::showNodataView() { layoutBlock("co_no_data", {219, 163}, true); }

void NoDataView::showNoNetworkView() { showNodataView(); }

void NoDataView::clickToRefresh() {
    showNoNetworkView();
    // Later calls neither move the label nor unhide it; showFailed does the unhiding itself.
    if (freshLabel) return;
    setClipsToBounds(true);
    freshLabel = std::make_shared<kit::Label>(
        kit::Rect(frame().width / 2 - 40.5, backView->frame().maxY() + 18, 81, 27));
    outlineOrange(*freshLabel);
    freshLabel->font = kit::Font::system(14);
    freshLabel->setText("点击刷新");
    freshLabel->textAlignment = kit::TextAlignment::Center;
    freshLabel->textColor = kOrange;
    addSubview(freshLabel);
}

void NoDataView::showFocusBtn() {
    layoutBlock("di_plate_go_foucs", {93, 77}, false);
    if (focusBtn) return;
    focusBtn = std::make_shared<kit::Button>(
        kit::Rect(frame().width / 2 - 40.5, backView->frame().maxY() + 18, 81, 27));
    // Recentres the button on the screen's width, so only the height on the page from the frame
    // above still counts.
    focusBtn->setCenter({screenWidth() / 2, focusBtn->center().y});
    focusBtn->setTitle("去关注");
    outlineOrange(*focusBtn);
    focusBtn->titleLabel()->font = kit::Font::system(14);
    focusBtn->setTitleColor(kOrange);
    addSubview(focusBtn);
}

void NoDataView::showEmpty(const std::string& text) {
    setTextString(text);
    showNodataView();
    // Hidden rather than removed, so a later showFailed can show the same label again.
    if (freshLabel) freshLabel->hidden = true;
    hidden = false;
}

void NoDataView::showFailed(const std::string& text, std::function<void()> retry) {
    setTextString(text);
    clickToRefresh();
    // clickToRefresh has made sure the label exists, but an earlier showEmpty may have hidden it.
    freshLabel->hidden = false;
    retry_ = std::move(retry);
    // The recognizer is added once and reads retry_ at each tap. Adding one per failure would run
    // the retry several times for a single tap.
    if (!retryTap_) {
        retryTap_ = std::make_shared<kit::TapGestureRecognizer>();
        retryTap_->addTarget(std::static_pointer_cast<NoDataView>(shared_from_this()), [this](kit::GestureRecognizer&) {
            if (retry_) retry_();
        });
        addGestureRecognizer(retryTap_);
    }
    hidden = false;
}

void NoDataView::setOriginY(double y) {
    // Uses the current picture's height, so choose the state first. With a 163-point picture and y
    // 60 the block ends at 295 and the refresh label starts at 305.
    backView->setFrame({0, y, screenWidth(), imageView->frame().height + kTextGap + 50});
    if (freshLabel) freshLabel->setFrame({frame().width / 2 - 50, backView->frame().maxY() + 10, 100, 30});
}

void NoDataView::setTextString(const std::string& text) { textLabel->setText(text); }

void NoDataView::setDetailString(const std::string& text) {
    // A view built without a detail has no second label, and the text is dropped.
    if (detailTextLabel_) detailTextLabel_->setText(text);
}

}  // namespace client
