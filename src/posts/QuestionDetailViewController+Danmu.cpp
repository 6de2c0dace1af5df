// The question screen's bullet comments: lanes, launches and flights.

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Dispatch.h"
#include "kit/foundation/Random.h"
#include "kit/foundation/Screen.h"
#include "kit/services/Analytics.h"
#include "kit/ui/Image.h"
#include "src/posts/QuestionDetailViewController.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr double kLaneTop = 69;
constexpr double kLaneGap = 35;
constexpr double kDanmuBarHeight = 44;
constexpr double kBulletWidth = 120;
constexpr double kBulletHeight = 30;
constexpr double kLaunchSpacing = 1;
constexpr double kFadeOut = 0.3;

}  // namespace

void QuestionDetailViewController::initDanmuData() {
    isClosed = true;
    const double height = kit::Screen::main().height;
    // Rounded down, so that only whole lanes count: a 667-point screen gives (667 - 44 - 69) / 35
    // = 15.8, hence 15 lanes with tops from 69 to 559.
    maxYCount = std::int32_t((height - kDanmuBarHeight - kLaneTop) / kLaneGap);
    locations.clear();
    for (std::int32_t i = 0; i < maxYCount; ++i) locations.push_back(float(kLaneTop + kLaneGap * i));
    currentLocations = locations;
}

// Flips the switch and brings the button, the launch timer and the bullets in line with it. Being
// a toggle, it must be called only when a change is wanted.
void QuestionDetailViewController::changeDanmuStatus(ZanButton& button) {
    isClosed = !isClosed;
    button.number->textColor = isClosed ? kit::Color::lightGray() : kit::Color::red();
    button.zanImage->image = kit::Image::named(isClosed ? "di_barrage_off" : "di_barrage_on");
    if (isClosed) {
        kit::Analytics::event("DanMu", "Off");
        cancelNextLaunch();
        closeDanmu();
    } else {
        kit::Analytics::event("DanMu", "On");
        startDanmu();
    }
}

// Each switching on starts again from the first comment.
void QuestionDetailViewController::startDanmu() {
    danmuCount = 0;
    completedCount = 0;
    presentDanMu();
}

void QuestionDetailViewController::cancelNextLaunch() {
    if (nextLaunch_) kit::RunLoop::main().cancel(*nextLaunch_);
    nextLaunch_.reset();
}

// One link in a chain of timers: each run plans the next and then launches at most one bullet. The
// chain stops when the switch is off or the comments are used up.
void QuestionDetailViewController::presentDanMu() {
    nextLaunch_.reset();
    const std::int64_t loaded = std::int64_t(commentArray.size());
    // A list that shrank under a running pass ends the launches.
    if (isClosed || danmuCount >= loaded) return;
    const double now = kit::Clock::now();
    auto weak = weakSelf<QuestionDetailViewController>(this);
    // With a launch at 10.0 and a call at 10.4, the next attempt comes after 0.6 seconds.
    if (danmuDate && now - *danmuDate < kLaunchSpacing) {
        // Too soon after the last launch (the layer was switched off and on): the chain goes on later.
        nextLaunch_ = kit::dispatch::after(*danmuDate + kLaunchSpacing - now, [weak] {
            if (auto s = weak.lock()) s->presentDanMu();
        });
        return;
    }
    // Gives 1, 1.5, 2, 2.5 or 3 seconds. The next run is planned before the lane check, so a full
    // screen does not break the chain.
    const double gap = 1 + 0.5 * double(kit::random::next32() % 5);
    nextLaunch_ = kit::dispatch::after(gap, [weak] {
        if (auto s = weak.lock()) s->presentDanMu();
    });
    // With every lane taken, the next gap tries again.
    if (currentLocations.empty()) return;
    danmuDate = now;
    const std::size_t laneIndex = kit::random::next32() % currentLocations.size();
    const float lane = currentLocations[laneIndex];
    const double screenWidth = kit::Screen::main().width;
    auto bullet = createDanmu({screenWidth, lane, kBulletWidth, kBulletHeight});
    // The lane is taken until finishFlight or closeDanmu gives it back, which keeps two tracked
    // bullets from sharing one.
    currentLocations.erase(currentLocations.begin() + std::ptrdiff_t(laneIndex));
    flights_[bullet.get()] = Flight{bullet, lane};
    const double width = bullet->frame().width;
    // Used only as a key into flights_, never to reach the bullet.
    const SingleDanmu* key = bullet.get();
    kit::View::animate(
        returnDuration(float(width)), 0, kit::AnimationOption::CurveEaseInOut,
        [bullet, screenWidth, width] { bullet->setTransform(kit::AffineTransform::translation(-screenWidth - width, 0)); },
        [weak, key](bool) {
            auto s = weak.lock();
            // A missing entry means closeDanmu has already returned the lane and counted this
            // flight.
            if (!s || !s->flights_.count(key)) return;
            s->finishFlight(key);
            // The pass is over when as many flights have ended as there are comments loaded, and
            // the switch then turns itself off.
            if (s->completedCount == std::int64_t(s->commentArray.size())) {
                s->closeDanmu();
                if (!s->isClosed) s->completeDanmu();
            }
        });
}

// danmuCount is the index of the next comment; presentDanMu has checked it against the list before
// calling.
std::shared_ptr<SingleDanmu> QuestionDetailViewController::createDanmu(const kit::Rect& frame) {
    auto bullet = std::make_shared<SingleDanmu>(frame, commentArray.get(std::size_t(danmuCount)));
    view()->addSubview(bullet);
    danmuCount += 1;
    return bullet;
}

double QuestionDetailViewController::returnDuration(float width) {
    // A 120-point bullet on a 375-point screen flies for about 1.55 + 10 = 11.55 seconds.
    return double(width * 15.0f / 1160.0f) + kit::Screen::main().width * 10 / 375;
}

void QuestionDetailViewController::finishFlight(const SingleDanmu* bullet) {
    auto found = flights_.find(bullet);
    if (found == flights_.end()) return;
    currentLocations.push_back(found->second.lane);
    if (auto view = found->second.view.lock()) view->removeFromSuperview();
    flights_.erase(found);
    completedCount += 1;
}

// Clears the screen without touching the switch. Clearing flights_ is what makes the completions
// of unfinished flights do nothing.
void QuestionDetailViewController::closeDanmu() {
    danmuCount = 0;
    // Bullets taken off give their lanes back now; their flights no longer count.
    std::vector<std::shared_ptr<SingleDanmu>> leaving;
    for (auto& [key, flight] : flights_) {
        currentLocations.push_back(flight.lane);
        if (auto v = flight.view.lock()) leaving.push_back(v);
        completedCount += 1;
    }
    flights_.clear();
    // Picks up bullets that are still on the view but no longer tracked; the search keeps one from
    // being listed twice.
    for (const auto& sub : view()->subviews()) {
        auto bullet = std::dynamic_pointer_cast<SingleDanmu>(sub);
        if (bullet && std::find(leaving.begin(), leaving.end(), bullet) == leaving.end()) leaving.push_back(bullet);
    }
    for (auto& bullet : leaving) {
        kit::View::animate(kFadeOut, [bullet] { bullet->alpha = 0; }, [bullet](bool) { bullet->removeFromSuperview(); });
    }
}

void QuestionDetailViewController::completeDanmu() {
    // Going through the toggle changes the icon and colour along with the state; the caller has
    // made sure that the switch is on.
    if (auto toggle = bottomButton(kDanmuTag)) changeDanmuStatus(*toggle);
}

}  // namespace client
