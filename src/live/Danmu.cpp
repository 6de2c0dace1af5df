/*
 * Flies a batch of comments across the screen, each in a free lane taken at random. presentDanMu
 * launches one bullet and sets a timer for the next; flightEnded gives the lane back, counts the
 * bullet and restarts the launches if they had stalled for want of a lane. When the count reaches
 * the batch size the engine closes and then tells its delegate.
 */
#include "src/live/Danmu.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/Random.h"
#include "kit/foundation/Screen.h"
#include "src/ui/SingleDanmu.h"
#include "src/ui/WeakSelf.h"

namespace client {
namespace {
constexpr double kEngineLaneHeight = 40;
constexpr double kEngineLaneStep = 35;
constexpr double kEngineLaneTop = 5;
constexpr double kEngineBulletWidth = 120;
constexpr double kEngineBulletHeight = 30;
constexpr double kEngineFade = 0.3;
}  // namespace

Danmu::Danmu(const kit::Rect& frame) : kit::View(frame) {
    // One lane per full 40 points of height, but lanes lie 35 apart: a height of 120 gives 3 lanes
    // at 5, 40 and 75, the last bullet ending at 105.
    maxYCount_ = int(std::trunc(frame.height / kEngineLaneHeight));
    for (int i = 0; i < maxYCount_; ++i) locations_.push_back(kEngineLaneStep * i + kEngineLaneTop);
    currentLocations_ = locations_;
    backgroundColor = kit::Color::clear();
}

Danmu::~Danmu() {
    if (next_) kit::RunLoop::main().cancel(next_);
}

void Danmu::setDanmuData(std::vector<kit::Value> data) {
    // Must be cleared before presentDanMu, which returns at once while the engine is closed, as it
    // is after construction.
    isClosed_ = false;
    danmuCount_ = 0;
    completedCount_ = 0;
    ++batch_;
    danmuData_ = std::move(data);
    presentDanMu();
}

void Danmu::presentDanMu() {
    if (isClosed_ || currentLocations_.empty() || danmuCount_ >= std::int64_t(danmuData_.size())) return;
    if (next_) kit::RunLoop::main().cancel(next_);
    // A pause of 0 to 49/15 seconds, about 3.27 at most.
    const double delay = double(kit::random::next32() % 50) / 15;
    auto weak = weakSelf<Danmu>(this);
    next_ = kit::RunLoop::main().schedule(delay, [weak] {
        if (auto self = weak.lock()) {
            // The timer has fired, so its id is cleared first. If presentDanMu then finds no free
            // lane, flightEnded sees 0 and knows it has to resume the launches.
            self->next_ = 0;
            self->presentDanMu();
        }
    });

    const std::size_t pick = kit::random::next32() % currentLocations_.size();
    const double lane = currentLocations_[pick];
    currentLocations_.erase(currentLocations_.begin() + std::ptrdiff_t(pick));
    auto bullet = createDanmu({kit::Screen::main().width, lane, kEngineBulletWidth, kEngineBulletHeight});
    const double w = bullet->frame().width;
    const std::uint64_t batch = batch_;
    kit::View::animate(
        returnDuration(float(w)),
        [bullet, w] {
            // Starts at the right screen edge and ends fully past the left one: on a screen 375
            // wide, a bullet of 120 travels 495 to x = -120.
            bullet->setTransform(kit::AffineTransform::translation(-(kit::Screen::main().width + w), 0));
        },
        [weak, lane, bullet, batch](bool) {
            auto self = weak.lock();
            if (self && self->batch_ == batch) {
                self->flightEnded(lane, bullet);
            } else {
                bullet->removeFromSuperview();
            }
        });
}

std::shared_ptr<SingleDanmu> Danmu::createDanmu(const kit::Rect& frame) {
    // Indexes without a check; presentDanMu has made sure that danmuCount_ is below the batch
    // size.
    const kit::Value data = danmuData_[std::size_t(danmuCount_)];
    auto bullet = std::make_shared<SingleDanmu>(frame, data);
    addSubview(bullet);
    ++danmuCount_;
    return bullet;
}

double Danmu::returnDuration(float width) {
    // Five seconds plus a share for the width: 120 points give about 6.55 seconds.
    return static_cast<float>(width * 15.0f / 1160.0f + 5.0f);
}

void Danmu::flightEnded(double lane, const std::shared_ptr<SingleDanmu>& bullet) {
    currentLocations_.push_back(lane);
    bullet->removeFromSuperview();
    ++completedCount_;
    if (completedCount_ == std::int64_t(danmuData_.size())) {
        // The engine is closed before the delegate hears of it, so a delegate that hands over a
        // new batch does not have it closed again here.
        closeDanmu();
        if (auto d = delegate.lock()) d->completeDanmu();
        return;
    }
    // Every lane was busy when the last presentation looked: go on now.
    if (!next_) presentDanMu();
}

void Danmu::closeDanmu() {
    isClosed_ = true;
    danmuCount_ = 0;
    if (next_) kit::RunLoop::main().cancel(next_);
    next_ = 0;
    auto weak = weakSelf<Danmu>(this);
    const auto views = subviews();
    if (views.empty()) {
        removeFromSuperview();
        return;
    }
    for (const auto& v : views) {
        kit::View::animate(
            kEngineFade, [v] { v->alpha = 0; },
            [weak](bool) {
                // The first fade to finish takes the whole engine off its superview, bullets
                // included.
                if (auto self = weak.lock()) self->removeFromSuperview();
            });
    }
}

}  // namespace client
