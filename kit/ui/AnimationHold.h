#pragma once
// Animations a gesture drives, or that something must be able to end at
// once.  The view animations started while a hold captures stay at their
// start: nothing moves on the clock and no completion runs.  The gesture
// then places them (how many seconds into them they stand), and at its end
// lets them run on from there, or turns them back to where they started.
// A hold let go at once is the plain run on the clock, still known to the
// hold: finish() then brings it, and what its completions started, to its
// end now.  A hold captured inside another is part of it.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kit {

class View;

class AnimationHold : public std::enable_shared_from_this<AnimationHold> {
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
    // Ends them now, held or running: every animation stands at its end and
    // the completions not run yet run now, in the order of their ends (those
    // of the holds inside first); what the completions start is ended too,
    // until `over` says the work they belong to is done, after which it runs
    // on the clock.
    void finish(const std::function<bool()>& over = {});

private:
    friend class View;
    using Completion = std::function<void(bool)>;
    // A held animation's completion, due `end` seconds in.
    void adopt(double end, Completion completion);
    void track(const std::shared_ptr<View>& view);
    std::shared_ptr<const double> clock() const { return time_; }
    // Puts the held completions on the clock, each `delay(end)` from now.
    void schedule(const std::function<double(double)>& delay);
    // Runs a completion as part of this hold: what it starts is a hold inside
    // this one, ended at once (`now`) or let go on the clock.
    void runInside(const Completion& completion, bool now, const std::function<bool()>& over);

    std::shared_ptr<double> time_ = std::make_shared<double>(0);
    std::vector<std::weak_ptr<View>> views_;
    std::vector<std::pair<double, Completion>> completions_;
    // Completions put on the clock and not run yet (emptied when they run).
    std::vector<std::shared_ptr<Completion>> scheduled_;
    std::vector<std::shared_ptr<AnimationHold>> inner_;
    bool released_ = false;
    bool finished_ = false;
};

}  // namespace kit
