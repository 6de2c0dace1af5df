#pragma once
// The caret of the text input being edited: drawn where typing goes.  It
// shows steadily (pictures of a screen stay the same from run to run)
// unless a window that blinks it hides it for half of each blink.

namespace kit {

class Caret {
public:
    // Seconds it shows, then is hidden, while a window blinks it.
    static constexpr double kBlinkHalf = 0.5;
    // How wide it is drawn, in points.
    static constexpr double kWidth = 2;

    static bool shown();
    static void setShown(bool shown);
};

}  // namespace kit
