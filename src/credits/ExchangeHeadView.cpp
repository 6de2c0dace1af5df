/*
 * Builds the head of the mall from fixed frames in points, stretched to the screen's width. The
 * constructor makes every part whatever the type, then hides or moves whole blocks, so the owner
 * can fill labels and set delegates without null checks. It attaches no tap handlers; the owner
 * does that on the public parts. Picture addresses come afterwards through the two setters. The
 * block positions add up to the heights the controller reserves, so a change to either side must
 * be made in both.
 */
#include "src/credits/ExchangeHeadView.h"

#include <utility>

#include "kit/foundation/Screen.h"
#include "kit/ui/Image.h"
#include "src/ui/ColorExtensions.h"

namespace client {
namespace {

// With everything shown, the banners end at 125 and the coins row at 125 + 53 = 178. The offer
// starts at 189, leaving a gap of 11, and ends at 189 + 231 = 420.
constexpr double kHeadRowHeight = 53;
constexpr double kHeadBannerHeight = 125;
constexpr double kActivityHeight = 231;

std::shared_ptr<kit::View> headHairline(const kit::Rect& frame) {
    auto line = std::make_shared<kit::View>(frame);
    line->backgroundColor = colorWithHexString("a8a8a8", 0.3);
    return line;
}

// Without a hex colour the label keeps its default text colour.
std::shared_ptr<kit::Label> headLabel(const kit::Rect& frame, double size, const char* hex = nullptr) {
    auto label = std::make_shared<kit::Label>(frame);
    label->font = kit::Font::system(size);
    if (hex) label->textColor = colorWithHexString(hex, 1);
    return label;
}

std::shared_ptr<kit::ImageView> headIcon(const kit::Rect& frame, const char* name) {
    auto view = std::make_shared<kit::ImageView>(frame);
    view->image = kit::Image::named(name);
    return view;
}

std::shared_ptr<Bannerloop> headCarousel(const kit::Rect& frame) {
    auto loop = std::make_shared<Bannerloop>(frame);
    loop->setPlaceholderImage(kit::Image::named("placeholder"));
    return loop;
}

}  // namespace

ExchangeHeadView::ExchangeHeadView(const kit::Rect& frame, int type) : kit::View(frame) {
    // The parts are laid out from the screen's width, not the given frame's, so the head fits only
    // a frame as wide as the screen.
    const double w = kit::Screen::main().width;
    bannerScroller = headCarousel({0, 0, w, kHeadBannerHeight});
    buildCoinsRow(w);
    buildActivity(w);
    // From bottom to top: the offer, the coins row, the banners.
    addSubview(activityView);
    addSubview(rootView);
    addSubview(bannerScroller);
    // Blocks below a hidden one move up by hand, as nothing here lays itself out. Without banners
    // the row takes 0 to 53 and the offer starts at 64, which keeps the gap of 11 and ends at 295.
    // Without an offer nothing moves, because the offer is the lowest block.
    switch (type) {
        case CoinsOnly:
            bannerScroller->hidden = true;
            activityView->hidden = true;
            rootView->setFrame({0, 0, w, kHeadRowHeight});
            break;
        case NoBanners:
            bannerScroller->hidden = true;
            rootView->setFrame({0, 0, w, kHeadRowHeight});
            activityView->setFrame({0, 64, w, kActivityHeight});
            break;
        case NoActivity: activityView->hidden = true; break;
        default: break;
    }
}

// Each half places its icon and labels around its own middle, at w / 4 and 3w / 4. On a screen 375
// wide the left icon starts at 40.75 and its labels at 83.75; the right ones start at 228.25 and
// 271.25.
void ExchangeHeadView::buildCoinsRow(double w) {
    rootView = std::make_shared<kit::View>(kit::Rect{0, kHeadBannerHeight, w, kHeadRowHeight});
    rootView->backgroundColor = kit::Color::white();
    mintegralBtn = std::make_shared<kit::Button>(kit::Button::Type::System);
    mintegralBtn->setFrame({0, 0, w / 2, kHeadRowHeight});
    takeBtn = std::make_shared<kit::Button>(kit::Button::Type::System);
    takeBtn->setFrame({w / 2, 0, w / 2, kHeadRowHeight});
    lineView = headHairline({w / 2, 0, 0.5, kHeadRowHeight});
    linexView = headHairline({0, kHeadRowHeight, w, 0.5});
    // The two icons differ in height, so their tops differ too: 9.5 + 33 / 2 and 12.5 + 27 / 2
    // both put the centre at 26.
    mintegralImg = headIcon({w / 4 - 53, 9.5, 33, 33}, "us_store_ic_coin");
    takeImg = headIcon({3 * w / 4 - 53, 12.5, 33, 27}, "us_store_ic_history");
    mintegralLab = headLabel({w / 4 - 10, 11, 75, 13}, 14);
    mintegralLab->setText("我的托凡币");
    mintegralNumberLab = headLabel({w / 4 - 10, 29, 75, 13}, 13, "a8a8a8");
    takeLab = headLabel({3 * w / 4 - 10, 11, 75, 13}, 14);
    takeLab->setText("兑换记录");
    takeNumberLab = headLabel({3 * w / 4 - 10, 29, 75, 13}, 13, "a8a8a8");
    for (const auto& part : std::initializer_list<std::shared_ptr<kit::View>>{
             lineView, linexView, mintegralImg, takeImg, mintegralLab, mintegralNumberLab, takeLab, takeNumberLab}) {
        rootView->addSubview(part);
    }
    // The halves take the taps on the whole row.
    rootView->addSubview(mintegralBtn);
    rootView->addSubview(takeBtn);
}

// Reads downwards as the time line, the picture from 40 to 165, the title line at 180 and the
// price line at 208. The frame set here suits the full head; the constructor moves it when there
// are no banners.
void ExchangeHeadView::buildActivity(double w) {
    activityView = std::make_shared<kit::View>(kit::Rect{0, 189, w, kActivityHeight});
    activityView->backgroundColor = kit::Color::white();
    alineXView = headHairline({0, 0, w, 0.5});
    alineXXView = headHairline({0, kActivityHeight, w, 0.5});
    activityScroller = headCarousel({16, 40, w - 32, kHeadBannerHeight});
    timeLab = headLabel({16, 12, 150, 16}, 16, "ff571a");
    // The right-hand texts share one margin: w - 226 + 210 and, further down, w - 101 + 85 both
    // end at w - 16.
    timeEndLab = headLabel({w - 226, 14, 210, 13}, 13, "a8a8a8");
    timeEndLab->textAlignment = kit::TextAlignment::Right;
    titleLab = headLabel({16, 180, 200, 15}, 15);
    surplusLab = headLabel({w - 101, 180, 85, 13}, 13, "a8a8a8");
    surplusLab->textAlignment = kit::TextAlignment::Right;
    priceImg = headIcon({16, 208, 12, 13}, "us_coin_normal");
    priceLab = headLabel({34, 208, 80, 13}, 13, "ff571a");
    exchangeBtn = std::make_shared<kit::Button>(kit::Button::Type::System);
    // The button reaches the screen's edge for a larger touch area, while its right inset of 16
    // keeps the title on the margin of the texts above. Its centre, 196.5 + 18 = 214.5, is also
    // that of the price line, 208 + 6.5.
    exchangeBtn->setFrame({w - 70, 196.5, 70, 36});
    exchangeBtn->setTitle("兑换");
    exchangeBtn->titleLabel()->font = kit::Font::system(13);
    exchangeBtn->contentHorizontalAlignment = kit::ContentHorizontalAlignment::Right;
    exchangeBtn->contentEdgeInsets = {0, 0, 0, 16};
    exchangeBtn->tintColor = colorWithHexString("ff571a", 1);
    exchangeBtn->setTitleColor(colorWithHexString("ff571a", 1));
    for (const auto& part : std::initializer_list<std::shared_ptr<kit::View>>{
             alineXView, alineXXView, activityScroller, timeLab, timeEndLab, titleLab, surplusLab, priceImg, priceLab,
             exchangeBtn}) {
        activityView->addSubview(part);
    }
}

// The order of the addresses matters: a tap comes back as an index, which the controller looks up
// in its own banner list.
void ExchangeHeadView::setbannerArray(std::vector<std::string> addresses) {
    bannerScroller->setImageURLStringsGroup(std::move(addresses));
}

void ExchangeHeadView::setactivityArray(std::vector<std::string> addresses) {
    activityScroller->setImageURLStringsGroup(std::move(addresses));
}

}  // namespace client
