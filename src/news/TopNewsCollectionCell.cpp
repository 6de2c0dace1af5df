/*
 * Hosts the carousel in a collection cell. The constructor sets its look once, setData replaces
 * its content on each call, and layoutSubviews fits it to the cell's current height.
 */
#include "src/news/TopNewsCollectionCell.h"

#include <string>

#include "kit/foundation/Screen.h"

namespace client {

namespace {

constexpr double kCarouselOverhang = 13;

}  // namespace

TopNewsCollectionCell::TopNewsCollectionCell(const kit::Rect& frame) : kit::CollectionViewCell(frame) {
    backgroundColor = kit::Color::white();
    // The width is the screen's, not the cell's: on a screen 375 wide the carousel runs from -13
    // to 362 in the cell's coordinates.
    cycleView = Bannerloop::cycleScrollViewWithFrame(
        {-kCarouselOverhang, 0, kit::Screen::main().width, frame.height}, std::vector<std::string>{});
    cycleView->presentType = 1;
    cycleView->setAutoScrollTimeInterval(kAutoScrollSeconds);
    cycleView->titleLabelBackgroundColor = kit::Color::clear();
    cycleView->setDotColor(kit::Color::rgb(255, 166, 26));
    cycleView->titleLabelTextFont = kit::Font::system(16);
    cycleView->setPageControlStyle(Bannerloop::ClassicPageControl);
    contentView()->addSubview(cycleView);
}

void TopNewsCollectionCell::setData(const kit::Value& banners) {
    dataModel.clear();
    std::vector<std::string> pictures, titles;
    std::vector<kit::Value> live;
    if (banners.isArray()) {
        for (const kit::Value& entry : banners.arr()) {
            NewsBannerModel m(entry);
            // Pictures, titles, live entries and models are filled in step, so one index means the
            // same banner in each. The model is moved away last, after its fields have been read.
            pictures.push_back(m.imageMidUrl);
            titles.push_back(m.title);
            live.push_back(m.dataDic);
            dataModel.push_back(std::move(m));
        }
    }
    cycleView->titlesGroup = titles;
    // A single banner has nothing to loop to, so looping is off for exactly one.
    cycleView->infiniteLoop = titles.size() != 1;
    cycleView->liveGroup = live;
    cycleView->setImageURLStringsGroup(pictures);
}

void TopNewsCollectionCell::layoutSubviews() {
    kit::CollectionViewCell::layoutSubviews();
    cycleView->setFrame({-kCarouselOverhang, 0, kit::Screen::main().width, contentView()->bounds().height});
}

}  // namespace client
