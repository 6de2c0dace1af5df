/*
 * Decides which direct subviews of a window a person sees, and answers visibility and touch
 * questions from that. The constructor sorts them into content and overlays and notes the overlay
 * that blocks touches; later calls climb from a view to its layer and look it up there. The lists
 * are a snapshot while frames are read at each call, so make a new scope once layers change.
 */
#include "kit/testing/ScreenScope.h"

#include <algorithm>

#include "kit/ui/TapDispatch.h"
#include "kit/ui/Window.h"

namespace kit::testing {

namespace {
// As set; as drawn, a view an animation is still fading out counts too.
bool seenAlone(const View& v, bool asDrawn) {
    if (v.hidden) return false;
    return v.alpha >= 0.01 || (asDrawn && v.presentation().alpha >= 0.01);
}

void walkFrom(View& v, int depth, const Rect& clip, bool asDrawn, const ScreenScope::Visitor& fn) {
    // Leaving here drops the whole subtree, so ancestors need no second check.
    if (!seenAlone(v, asDrawn)) return;
    Rect frame = v.frameInWindow();
    Rect visible = frame.intersection(clip);
    fn(v, depth, visible);
    // A view that does not clip passes on the clip it was given, so a child may be visible outside
    // its parent's frame.
    Rect inner = v.clipsToBounds() ? visible : clip;
    auto children = v.subviews();  // a visitor may change the tree
    for (auto& c : children) walkFrom(*c, depth + 1, inner, asDrawn, fn);
}
}  // namespace

ScreenScope::ScreenScope(const std::shared_ptr<Window>& window, Seen seen)
    : window_(window), asDrawn_(seen == Seen::AsDrawn) {
    // Without a seen window the lists stay empty, and no view counts as visible or touchable.
    if (!window_ || !seenAlone(*window_, asDrawn_)) return;
    // Content layers from the top-most one that covers the window.
    std::vector<std::shared_ptr<View>> content;
    for (auto& v : window_->subviews()) {
        if (window_->isOverlay(v.get())) {
            if (seenAlone(*v, asDrawn_)) overlays_.push_back(v);
        } else if (seenAlone(*v, asDrawn_)) {
            // With layers A, B and C back to front, where B covers the window, the content ends as
            // B, C.
            if (covers(*v)) content.clear();
            content.push_back(v);
        }
    }
    content_ = std::move(content);
    for (auto& o : overlays_) {
        // Later overlays overwrite earlier ones, so the top-most blocker stays.
        if (o->userInteractionEnabled && covers(*o)) modal_ = o;
    }
}

bool ScreenScope::covers(const View& layer) const {
    return layer.frameInWindow().contains(window_->bounds());
}

bool ScreenScope::contains(const std::vector<std::shared_ptr<View>>& layers, const std::shared_ptr<View>& layer) {
    return layer && std::find(layers.begin(), layers.end(), layer) != layers.end();
}

std::vector<std::shared_ptr<View>> ScreenScope::touchable() const {
    std::vector<std::shared_ptr<View>> out;
    bool modalSeen = false;
    for (auto it = overlays_.rbegin(); it != overlays_.rend() && !modalSeen; ++it) {
        out.push_back(*it);
        // The blocking overlay is itself still included: overlays o1, o2 (blocking), o3 give o3,
        // o2 and no content.
        modalSeen = *it == modal_;
    }
    if (!modalSeen) out.insert(out.end(), content_.rbegin(), content_.rend());
    return out;
}

void ScreenScope::walk(const std::shared_ptr<View>& layer, const Visitor& fn) const {
    if (layer && window_) walkFrom(*layer, 0, window_->bounds(), asDrawn_, fn);
}

std::shared_ptr<View> ScreenScope::layerOf(const View& view) const {
    if (!window_) return nullptr;
    std::shared_ptr<View> v = std::const_pointer_cast<View>(view.shared_from_this());
    while (v) {
        auto parent = v->superview();
        if (parent == window_) return v;
        v = parent;
    }
    return nullptr;
}

std::optional<Rect> ScreenScope::visibleRect(const View& view) const {
    auto layer = layerOf(view);
    if (!contains(content_, layer) && !contains(overlays_, layer)) return std::nullopt;
    if (!view.isVisible()) return std::nullopt;
    Rect r = view.frameInWindow().intersection(window_->bounds());
    for (auto a = view.superview(); a && a != window_; a = a->superview()) {
        if (a->clipsToBounds()) r = r.intersection(a->frameInWindow());
    }
    if (r.isEmpty()) return std::nullopt;
    return r;
}

bool ScreenScope::canTouch(const View& view) const {
    if (!canSee(view) || TapDispatch::carriedAway(view)) return false;
    auto t = touchable();
    return contains(t, layerOf(view));
}

}  // namespace kit::testing
