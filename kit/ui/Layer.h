#pragma once
// A view's layer: the drawing properties a screen sets (corners, border,
// shadow, anchor point) and the animations recorded on it by key.  An
// animation that ends runs its stop callback when the clock passes its end;
// one that repeats for ever stays until it is removed by key.

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/ui/Color.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/Image.h"
#include "kit/ui/LayerShape.h"

namespace kit {

class View;

// Another view drawn into a layer, under its sublayers, as a snapshot of that
// view would show it: the source's point `focus` lands on `at` of the layer,
// enlarged `scale` times.  Nothing is drawn once the source is gone.
struct LayerMirror {
    std::weak_ptr<const View> source;
    Point focus;
    Point at;
    double scale = 1;
};

struct LayerAnimation {
    static constexpr double forever = std::numeric_limits<double>::infinity();

    std::string keyPath;        // "transform.rotation.z", "opacity", "position" ...
    double duration = 0.25;
    double repeatCount = 0;     // forever: runs until removed
    bool autoreverses = false;
    Value fromValue;
    Value toValue;
    std::string description;    // free text for the screen tree and tests
    // A transition of the contents: the picture of what was drawn before,
    // drawn over the new contents and fading out while it runs.
    ImagePtr outgoing;
    // Begins when a screen first draws it (see Layer::beginDrawn), not when
    // it is added: the work between the change and the first frame (a new
    // screen laid out and drawn) does not use up its start.
    bool beginsWhenDrawn = false;
    bool removedOnCompletion = true;
    std::function<void(bool finished)> didStop;

    // Seconds until it ends (infinite for forever).
    double totalDuration() const;
};

class Layer {
public:
    Layer() = default;
    ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    double cornerRadius = 0;
    double borderWidth = 0;
    Color borderColor = Color::black();
    Color shadowColor = Color::black();
    Size shadowOffset{0, -3};
    double shadowOpacity = 0;
    double shadowRadius = 3;
    bool masksToBounds = false;
    // Where the view's center sits in its bounds (0..1); the frame moves with it.
    Point anchorPoint{0.5, 0.5};
    double zPosition = 0;

    // Layers added by drawing code (gradients, shapes, emitters): their kind,
    // frame and whatever properties they carry, for the screen tree.
    std::string name;
    std::string kind;
    Rect frame;
    std::optional<Color> backgroundColor;
    ImagePtr contents;
    // An outline drawn over the contents (a bubble with an arrow).
    std::shared_ptr<const LayerShape> shape;
    std::optional<LayerMirror> mirror;
    Value properties;
    void addSublayer(std::shared_ptr<Layer> layer);
    void removeSublayer(const std::shared_ptr<Layer>& layer);
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }

    // A new animation under a key replaces (and stops) the old one.
    void addAnimation(const std::string& key, LayerAnimation animation);
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    std::vector<std::string> animationKeys() const;
    const LayerAnimation* animation(const std::string& key) const;
    // Calls fn(animation, seconds it has run by `now`) for each animation on
    // the layer; drawing asks this of every view at every frame, so nothing
    // is allocated for it.
    template <class F>
    void eachRunning(double now, F&& fn) const {
        for (const auto& [key, r] : animations_) fn(r.animation, now - r.begin);
    }
    bool hasAnimations() const { return !animations_.empty(); }
    // A screen about to draw the layer: animations that begin when drawn
    // and have not been begin now, and end their duration from now.
    void beginDrawn(double now);

private:
    friend class View;
    // The view whose layer this is (listed as animating when an animation is added).
    View* owner_ = nullptr;
    struct Running {
        LayerAnimation animation;
        TimerId timer = 0;
        double begin = 0;  // clock time it was added, or first drawn
        bool waitsForDraw = false;
    };
    TimerId scheduleFinish(const std::string& key, double seconds);
    void finish(const std::string& key);
    std::map<std::string, Running> animations_;
    std::vector<std::shared_ptr<Layer>> sublayers_;
};

}  // namespace kit
