#pragma once
// The views that have animations in flight: an animation block's change,
// a view drawn moving on its own (animateFrom), or an animation on its
// layer.  A view joins the list when one starts and leaves it once the
// list finds all of its animations ended, or when it goes away, so whoever
// asks what moves (a window drawing frames) looks at these alone instead of
// every view of the tree.  One list per environment, on the main thread.

#include <vector>

namespace kit {

class View;

class AnimatingViews {
public:
    AnimatingViews() = default;
    ~AnimatingViews();
    AnimatingViews(const AnimatingViews&) = delete;
    AnimatingViews& operator=(const AnimatingViews&) = delete;

    // The current environment's list.
    static AnimatingViews& current();

    // The view has an animation that started (listed once).
    void add(View& view);
    // The view goes away.
    void remove(View& view);
    // The views with animations still in flight, in the order they were
    // listed; those whose animations all ended are dropped first.
    std::vector<View*> views();
    // Whether an animation of the view is under way now (begun, not ended),
    // even at an instant where it draws the view at its final values.
    static bool underWay(const View& view);

private:
    std::vector<View*> views_;
};

}  // namespace kit
