#include "kit/ui/ViewSnapshot.h"

#include <atomic>
#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/foundation/Screen.h"
#include "kit/ui/View.h"

namespace kit {

namespace {
// Set before main by the renderer's own unit, when the program has one, and
// never changed after: the program's ability to draw, not state.
std::atomic<ViewSnapshot::ViewDrawer> viewDrawer{nullptr};
std::atomic<ViewSnapshot::ScreenDrawer> screenDrawer{nullptr};

// Pictures bigger than this are refused rather than allocated.
constexpr int kMaxSide = 8192;

ImagePtr blank(Size size, double scale) {
    if (!(scale > 0)) scale = 1;
    const int w = int(std::lround(std::max(0.0, size.width) * scale));
    const int h = int(std::lround(std::max(0.0, size.height) * scale));
    if (w > kMaxSide || h > kMaxSide) return Image::fromPixels(0, 0, {}, scale);
    return Image::fromPixels(w, h, std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h) * 4, 0), scale);
}
}  // namespace

ImagePtr ViewSnapshot::ofView(const View& view, double scale) {
    if (auto draw = viewDrawer.load()) {
        if (auto image = draw(view, scale)) return image;
    }
    return blank(view.bounds().size(), scale);
}

ImagePtr ViewSnapshot::ofScreen(double scale) {
    if (auto draw = screenDrawer.load()) {
        if (auto image = draw(scale)) return image;
    }
    const auto& screen = Screen::main();
    return blank({screen.width, screen.height}, scale);
}

bool ViewSnapshot::install(ViewDrawer view, ScreenDrawer screen) {
    viewDrawer.store(view);
    screenDrawer.store(screen);
    return true;
}

}  // namespace kit
