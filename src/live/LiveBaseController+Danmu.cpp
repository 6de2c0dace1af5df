// The room's bullet lanes: bullets fly right to left in a lane drawn at
// random among the free ones, or among all when every lane is busy.

#include <algorithm>
#include <cmath>

#include "kit/foundation/Random.h"
#include "kit/foundation/Screen.h"
#include "src/live/LiveBaseController.h"
#include "src/ui/SingleDanmu.h"
#include "src/ui/WeakSelf.h"

namespace client {
namespace {
constexpr double kRoomLaneTop = 75;
constexpr double kRoomLaneStep = 35;
constexpr double kRoomLaneBottom = 44;
constexpr double kRoomBulletWidth = 120;
constexpr double kRoomBulletHeight = 30;
constexpr double kRoomFadeSeconds = 0.3;
}  // namespace

void LiveBaseController::initDanmuData() {
    const double h = kit::Screen::main().height;
    // On a screen 667 high this is (667 - 44 - 75) / 35 = 15.66, cut to 15 lanes from y 75 to 565.
    // A screen too short for one lane gives 0, and presentDanMuUrl then shows nothing.
    const int n = std::max(0, int(std::trunc((h - kRoomLaneBottom - kRoomLaneTop) / kRoomLaneStep)));
    locations_.clear();
    for (int i = 0; i < n; ++i) locations_.push_back(kRoomLaneTop + kRoomLaneStep * i);
    currentLocations_ = locations_;
}

double LiveBaseController::returnDuration(float width) {
    const float screen = float(kit::Screen::main().width);
    // Wider bullets have further to go and get more time: 120 wide on a 375 screen takes 1.55 + 5
    // = 6.55 seconds.
    return width * 15.0f / 1160.0f + screen * 5.0f / 375.0f;
}

std::shared_ptr<SingleDanmu> LiveBaseController::createDanmu(const kit::Rect& frame, const std::string& url,
                                                             const std::string& content,
                                                             const std::string& nickname) {
    auto bullet = std::make_shared<SingleDanmu>(frame, url, content, nickname);
    bottomView->addSubview(bullet);
    return bullet;
}

void LiveBaseController::presentDanMuUrl(const std::string& url, const std::string& content,
                                         const std::string& nickname) {
    if (!bottomView || locations_.empty()) return;
    // Every lane busy: a bullet may share a lane with one still flying.
    if (currentLocations_.empty()) currentLocations_ = locations_;
    const std::size_t pick = kit::random::next32() % currentLocations_.size();
    const double lane = currentLocations_[pick];
    const double width = kit::Screen::main().width;
    auto bullet = createDanmu({width, lane, kRoomBulletWidth, kRoomBulletHeight}, url, content, nickname);
    // The lane's value was copied out above, because erasing shifts the later entries and the
    // index no longer points at this lane.
    currentLocations_.erase(currentLocations_.begin() + std::ptrdiff_t(pick));
    // The width is read back from the bullet, so the flight fits the frame it really has and not
    // the one asked for.
    const double w = bullet->frame().width;
    auto weak = weakSelf<LiveBaseController>(this);
    kit::View::animate(
        returnDuration(float(w)),
        [bullet, width, w] {
            kit::Rect f = bullet->frame();
            // From x = width this ends at x = -w, just past the left edge.
            f.x -= width + w;
            bullet->setFrame(f);
        },
        [weak, bullet, lane](bool) {
            // The bullet leaves the screen even when the controller is gone; only handing back the
            // lane needs the controller.
            bullet->removeFromSuperview();
            auto self = weak.lock();
            if (!self) return;
            // A shared lane comes back once, not once per bullet that flew in it.
            auto& free = self->currentLocations_;
            if (std::find(free.begin(), free.end(), lane) == free.end()) free.push_back(lane);
        });
}

void LiveBaseController::closeDanmu() {
    if (!bottomView) return;
    for (const auto& v : bottomView->subviews()) {
        // bottomView also holds the buttons and the chat table, so the cast picks out the bullets
        // and leaves the rest alone.
        auto bullet = std::dynamic_pointer_cast<SingleDanmu>(v);
        if (!bullet) continue;
        kit::View::animate(kRoomFadeSeconds, [bullet] { bullet->alpha = 0; },
                           [bullet](bool) { bullet->removeFromSuperview(); });
    }
}

}  // namespace client
