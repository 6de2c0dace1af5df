/*
 * Sizes the bubble from its titles, fills its table with one row per title, and runs the opening
 * and closing animations. geometryFrame() is the source of the size: the constructor and show()
 * apply it, and the table, outline and rendered picture are built from the resulting bounds.
 * show() puts the menu on a new full-screen button in the key window; dismiss() removes that
 * button with the menu on it. dismissing_ spans an animated closing.
 */
#include "src/ui/GDPopoverView.h"

#include <algorithm>

#include "kit/foundation/Screen.h"
#include "kit/ui/TextMetrics.h"
#include "kit/ui/Window.h"
#include "src/net/CommonUtils.h"

namespace client {

namespace {

constexpr double kFontSize = 14;
constexpr double kMeasureWidth = 300;
constexpr double kMeasureHeight = 100;
constexpr double kIconRoom = 25;
constexpr double kPlainRoom = 10;
constexpr double kPadding = 40;
constexpr double kScreenMargin = 5;
constexpr double kArrowHeight = 10;
constexpr double kTableInset = 2;
constexpr double kExtraHeight = 2 + 10;
constexpr double kFadeDuration = 0.3;
constexpr double kGoneScale = 0.1;
constexpr double kTipSpread = 10;
constexpr double kTipControl = 8;
constexpr int kLineTag = 0x6c696e;  // the row's separator line

}  // namespace

std::shared_ptr<GDPopoverView> GDPopoverView::initWithPoint(kit::Point point, std::vector<std::string> titles,
                                                            std::vector<std::string> images) {
    // The table needs shared_from_this() for its weak data source and delegate, which works only
    // once a shared_ptr owns the menu; so it is added here and not in the constructor.
    auto menu = std::make_shared<GDPopoverView>(point, std::move(titles), std::move(images));
    menu->addSubview(menu->tableView());
    return menu;
}

GDPopoverView::GDPopoverView(kit::Point point, std::vector<std::string> titles, std::vector<std::string> images)
    : titleArray(std::move(titles)), imageArray(std::move(images)), showPoint(point) {
    backgroundColor = kit::Color::clear();
    setFrame(geometryFrame());
}

GDPopoverView::~GDPopoverView() {
    // Others may hold the table through tableView() and outlive the menu, so its links back are
    // cut first.
    if (tableView_) {
        tableView_->setDataSource({});
        tableView_->setDelegate({});
    }
}

// Centres the menu on the point, then pushes it inside the side margins. A 60-point title without
// icons gives a width of 60 + 10 + 40 = 110; at x 300 on a 320-point screen, x starts at 245,
// would end at 355, and so becomes 320 - 5 - 110 = 205. Three titles give a height of 3 * 40 + 12
// = 132.
kit::Rect GDPopoverView::geometryFrame() const {
    // Wrapping as the phone's measurement of the day did it.
    const auto wrap = CommonUtils::getIOSVersion() >= 7 ? kit::TextMetrics::Wrap::Word
                                                         : kit::TextMetrics::Wrap::Character;
    double widest = 0;
    for (const auto& title : titleArray) {
        widest = std::max(widest, kit::TextMetrics::boundingSize(title, kit::Font::system(kFontSize),
                                                                 {kMeasureWidth, kMeasureHeight}, wrap)
                                      .width);
    }
    const double width = widest + (hasIcons() ? kIconRoom : kPlainRoom) + kPadding;
    const double screenWidth = kit::Screen::main().width;
    double x = std::max(kScreenMargin, showPoint.x - width / 2);
    if (x + width > screenWidth - kScreenMargin) x = screenWidth - kScreenMargin - width;
    const double height = static_cast<float>(double(titleArray.size()) * kRowHeight + kExtraHeight);
    return {x, showPoint.y, width, height};
}

const std::shared_ptr<kit::TableView>& GDPopoverView::tableView() {
    if (!tableView_) {
        kit::Rect b = bounds();
        // The 12 points taken off match the top offset of 10 + 2 and leave exactly the rows: 132 -
        // 12 = 120 for three of them, so scrolling can stay off.
        tableView_ = std::make_shared<kit::TableView>(
            kit::Rect{kTableInset, kArrowHeight + kTableInset, b.width - 2 * kTableInset, b.height - 12},
            kit::TableView::Style::Plain);
        tableView_->bounces = false;
        tableView_->alwaysBounceVertical = false;
        tableView_->alwaysBounceHorizontal = false;
        tableView_->showsVerticalScrollIndicator = false;
        tableView_->showsHorizontalScrollIndicator = false;
        tableView_->scrollEnabled = false;
        tableView_->backgroundColor = kit::Color::clear();
        tableView_->rowHeight = kRowHeight;
        auto self = std::static_pointer_cast<GDPopoverView>(shared_from_this());
        tableView_->setDataSource(std::weak_ptr<kit::TableViewDataSource>(self));
        tableView_->setDelegate(std::weak_ptr<kit::TableViewDelegate>(self));
    }
    return tableView_;
}

int GDPopoverView::numberOfRows(kit::TableView&, int) { return int(titleArray.size()); }

std::shared_ptr<kit::TableViewCell> GDPopoverView::cellForRow(kit::TableView& table, const kit::IndexPath& ip) {
    auto cell = table.dequeueReusableCell("cell", ip);
    const auto row = std::size_t(ip.row);
    if (hasIcons()) cell->imageView()->image = kit::Image::named(imageArray[row]);
    cell->textLabel()->font = kit::Font::system(kFontSize);
    cell->textLabel()->setText(row < titleArray.size() ? titleArray[row] : std::string());
    // One line per cell, however often the row is built.
    if (!cell->viewWithTag(kLineTag)) {
        auto line = std::make_shared<kit::View>(kit::Rect{0, kRowHeight - 1, cell->bounds().width, 1});
        line->backgroundColor = kit::Color::lightGray();
        line->autoresizingMask = kit::Autoresize::FlexibleWidth;
        line->tag = kLineTag;
        cell->addSubview(line);
    }
    return cell;
}

void GDPopoverView::didSelectRow(kit::TableView& table, const kit::IndexPath& ip) {
    table.deselectRow(ip, false);
    // A second tap during the fade reports nothing. If the callback calls dismiss(true) itself,
    // the call below returns early.
    if (dismissing_) return;
    if (selectRowAtIndex) selectRowAtIndex(ip.row);
    dismiss(true);
}

// ---- Drawing ----

ShapePath GDPopoverView::bubblePath() const {
    const kit::Rect b = bounds();
    // The tip is the show point, on the menu's top edge.
    const double p = showPoint.x - frame().x;
    // With the frame at x 205 and the point at 300, p is 95: the arrow leaves the body's top edge
    // at 85, peaks at 95 and is back at 105.
    const kit::Point tip{p, 0};
    ShapePath path;
    path.moveTo({0, kArrowHeight});
    path.lineTo({p - kTipSpread, kArrowHeight});
    path.addCurveTo(tip, {p - kTipControl, kArrowHeight}, tip);
    path.addCurveTo({p + kTipSpread, kArrowHeight}, tip, {p + kTipControl, kArrowHeight});
    path.lineTo({b.width, kArrowHeight});
    path.lineTo({b.width, b.height});
    path.lineTo({0, b.height});
    path.close();
    return path;
}

void GDPopoverView::redraw() {
    // Remembering the size lets layoutSubviews() skip rendering until the bounds change; show()
    // redraws regardless, so a new borderColor or arrow position appears then.
    drawnSize_ = bounds().size();
    ShapePath::Style style;
    style.fill = kit::Color::gray(245.0 / 255);
    style.stroke = borderColor;
    style.strokeWidth = 1;
    layer().contents = bubblePath().render(drawnSize_, kit::Screen::main().scale, style, "popover menu");
}

void GDPopoverView::layoutSubviews() {
    if (!(bounds().size() == drawnSize_) || !layer().contents) redraw();
}

// ---- Showing ----

void GDPopoverView::show() {
    const auto& screen = kit::Screen::main();
    // Shown again: the earlier holder goes, so no empty one is left covering the screen.
    if (auto earlier = handerView()) earlier->removeFromSuperview();
    auto holder = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    handerView_ = holder;
    holder->setFrame({0, 0, screen.width, screen.height});
    holder->backgroundColor = kit::Color::clear();
    holder->userInteractionEnabled = true;
    std::weak_ptr<GDPopoverView> weak = std::static_pointer_cast<GDPopoverView>(shared_from_this());
    holder->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->dismiss(true);
    });
    holder->addSubview(shared_from_this());
    // Closing left it shrunk: it comes back at full size.
    setTransform(kit::AffineTransform::identity());

    // Scaling centres on the arrow tip.
    const kit::Point tip = convertPointFrom(showPoint, holder.get());
    // The holder starts at 0, 0, so showPoint is valid in its coordinates. A tip 95 points into a
    // 110-point menu gives an anchor x of about 0.86.
    const kit::Rect f = frame();
    layer().anchorPoint = {f.width > 0 ? tip.x / f.width : 0.5, f.height > 0 ? tip.y / f.height : 0};
    // Moving the anchor shifts a layer whose position stays put, so the frame is set again
    // afterwards; this also takes in titles changed since.
    setFrame(geometryFrame());
    redraw();

    // An animated closing leaves the flag set; without this the reopened menu would ignore row
    // taps and animated dismissals.
    dismissing_ = false;
    alpha = 0;
    auto self = shared_from_this();
    kit::View::animate(kFadeDuration, [self, holder] {
        self->alpha = 1;
        if (auto window = kit::Window::keyWindow()) window->addSubview(holder);
    });
}

void GDPopoverView::dismiss(bool animated) {
    auto holder = handerView();
    if (!holder) return;
    if (!animated) {
        dismissing_ = false;
        holder->removeFromSuperview();
        return;
    }
    // Checked after the immediate branch, so dismiss(false) can still cut a running fade short.
    if (dismissing_) return;
    dismissing_ = true;
    // Touches stop while the menu goes, as they do on an animating view.
    holder->userInteractionEnabled = false;
    // The blocks keep menu and holder alive while the fade runs. The completion removes the holder
    // it captured, so if show() has put up a new one meanwhile, that one stays.
    auto self = shared_from_this();
    kit::View::animate(
        kFadeDuration,
        [self] {
            self->setTransform(kit::AffineTransform::scale(kGoneScale, kGoneScale));
            self->alpha = 0;
        },
        [holder](bool) { holder->removeFromSuperview(); });
}

}  // namespace client
