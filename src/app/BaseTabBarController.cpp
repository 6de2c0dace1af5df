/*
 * Dresses the tab bar once, when the view loads: images and title styles for each item, then the
 * shadow and tint, then a line of its own along the top edge. Rotation queries are passed to the
 * selected controller. The items must already be on the bar when viewDidLoad runs, because the
 * loop styles just those it finds.
 */
#include "src/app/BaseTabBarController.h"

#include <array>

#include "kit/ui/Font.h"
#include "kit/ui/Image.h"
#include "kit/ui/Label.h"
#include "kit/ui/TabBarItem.h"

namespace client {

namespace {

struct TabImages {
    const char* normal;
    const char* selected;
};

// Matched to the bar items by position, so the order must follow the tab constants: entry 2, the
// car images, belongs to kCarTab = 2.
constexpr std::array<TabImages, 4> kTabImages{{
    {"tab_news_normal", "tab_news_highlight"},
    {"tab_discover_normal", "tab_discover_click"},
    {"tab_car_normal", "tab_car_highlight"},
    {"tab_user_normal", "tab_user_highlight"},
}};

}  // namespace

void BaseTabBarController::viewDidLoad() {
    kit::TabBarController::viewDidLoad();
    auto bar = tabBar();
    bar->backgroundColor = kit::Color::white();

    kit::TextAttributes selected;
    selected.color = kit::Color::rgb(51, 51, 51);
    selected.font = kit::Font::boldSystem(12);
    kit::TextAttributes normal;
    normal.color = kit::Color::rgb(102, 102, 102);
    normal.font = kit::Font::system(12);
    const auto& items = bar->items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Guards the image table: a fifth item (i = 4) would get the title styles but no images.
        if (i < kTabImages.size()) {
            items[i]->setImage(kit::Image::named(kTabImages[i].normal));
            items[i]->setSelectedImage(kit::Image::named(kTabImages[i].selected));
        }
        items[i]->selectedTitleAttributes = selected;
        items[i]->normalTitleAttributes = normal;
    }

    // No system hairline, for this bar and every later one.
    auto noShadow = kit::Image::filled(kit::Color::clear(), {1, 1});
    // The appearance object supplies defaults for other bars; this bar already exists, so its own
    // style is set as well.
    kit::TabBar::appearance().shadowImage = noShadow;
    kit::TabBar::appearance().tintColor = kit::Color::white();
    bar->style.shadowImage = noShadow;
    bar->style.tintColor = kit::Color::white();
    bar->style.backgroundImage = kit::Image::named("tab_bg");

    // The width is taken from the bar's frame as it is at load time.
    auto line = std::make_shared<kit::Label>(kit::Rect{0, 0, bar->frame().width, kTopLineHeight});
    line->backgroundColor = kit::Color::rgb(230, 230, 230);
    bar->addSubview(line);
    // Put behind the bar's other subviews so that it cannot cover the items.
    bar->sendSubviewToBack(line);
    bar->setNeedsLayout();
}

bool BaseTabBarController::shouldAutorotate() const {
    // Without a selected controller the platform's own answer is used.
    auto selected = selectedViewController();
    return selected ? selected->shouldAutorotate() : kit::TabBarController::shouldAutorotate();
}

unsigned BaseTabBarController::supportedOrientations() const {
    auto selected = selectedViewController();
    return selected ? selected->supportedOrientations() : kit::TabBarController::supportedOrientations();
}

}  // namespace client
