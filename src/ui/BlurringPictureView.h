#pragma once
// A picture that can blur: given a base picture it makes, off the run loop,
// a series of frames from the picture itself to a fully blurred and tinted
// copy, and steps through them on the clock (blur in) or back (blur out).
// Frames that arrive after the view is gone, or after it was given another
// picture, are dropped.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "kit/foundation/Timer.h"
#include "kit/ui/Color.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"

namespace client {

class BlurringPictureView : public kit::ImageView {
public:
    explicit BlurringPictureView(const kit::Rect& frame);
    std::string_view className() const override { return "BlurringPictureView"; }

    // Laid over the blurred picture, growing with the blur.
    kit::Color blurTintColor = kit::Color::black().withAlpha(0.4);
    // The blur's reach at the last frame, as a share of the picture's shorter side.
    double blurAmount = 0.2;
    int framesCount = 20;

    // Shows the picture sharp; frames of an earlier picture are dropped.
    void setBaseImage(kit::ImagePtr image);
    const kit::ImagePtr& baseImage() const { return base_; }
    // Makes the frames of the base picture on kit's pool; `ready` runs on the
    // run loop once they are in (never when the view or its picture changed).
    void generateBlurFrames(std::function<void()> ready = {});
    const std::vector<kit::ImagePtr>& blurFrames() const { return frames_; }
    // Steps from the sharp to the blurred frame over `duration` seconds on
    // the clock (0: at once); blurOut goes back.  Without frames the picture stays.
    void blurIn(double duration);
    void blurOut(double duration);
    // The frame shown now (0 sharp .. framesCount - 1 blurred).
    int frameIndex() const { return shown_; }

    // The frames of a picture: frame 0 the picture itself, frame k mixed
    // toward a blurred copy and the tint by k / (count - 1).  Empty for a
    // picture without pixels.  Pure: runs on any thread.
    static std::vector<kit::ImagePtr> makeFrames(const kit::ImagePtr& image, int count, kit::Color tint,
                                                 double amount);

private:
    void runTo(int target, double duration);
    void show(int index);

    kit::ImagePtr base_;
    std::vector<kit::ImagePtr> frames_;
    // Counts pictures given, so late frames of an earlier one are known.
    std::uint64_t generation_ = 0;
    int shown_ = 0;
    int target_ = 0;
    kit::Timer stepper_;
};

}  // namespace client
