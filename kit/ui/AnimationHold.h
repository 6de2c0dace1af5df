#pragma once
// Animations a gesture drives.  The view animations started while a hold
// captures stay at their start: nothing moves on the clock and no
// completion runs.  The gesture then places them (how many seconds into
// them they stand), and at its end lets them run on from there, or turns
// them back to where they started.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kit {

class View;

class AnimationHold {
public:
    // Runs `body` with every animation it starts held.
    static std::shared_ptr<AnimationHold> capture(const std::function<void()>& body);
    // The hold capturing now, or nullptr.
    static AnimationHold* capturing();

    // Places the held animations `seconds` in (kept at or above 0).
    void setElapsed(double seconds);
    double elapsed() const { return *time_; }
    bool isHeld() const { return !released_; }
    // Runs them on from where they stand; completions at their own ends.
    void letGo();
    // Takes the views back to their values before the animations, over the
    // time the animations had run; the completions run at the end of that.
    void turnBack();

private:
    friend class View;
    // A held animation's completion, due `end` seconds in.
    void adopt(double end, std::function<void(bool)> completion);
    void track(const std::shared_ptr<View>& view);
    std::shared_ptr<const double> clock() const { return time_; }

    std::shared_ptr<double> time_ = std::make_shared<double>(0);
    std::vector<std::weak_ptr<View>> views_;
    std::vector<std::pair<double, std::function<void(bool)>>> completions_;
    bool released_ = false;
};

}  // namespace kit
