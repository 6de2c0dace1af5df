#pragma once
// The key window on a desktop: an SDL window showing kit/render's picture
// of the screen at a scale, with the mouse as a finger (press, move, lift,
// each felt as it happens: see LiveTouch), the wheel scrolling what is under it,
// typed text (input methods included), the delete, arrow, Home, End and
// return keys going to what is being edited, and Escape as the back button (closing what shows on top
// first).  A frame sleeps until input comes, the main loop has work (a
// timer due, a reply, a posted task) or, while something moves or a caret
// blinks, the next frame is due; then it handles the input, runs the loop's
// due work and draws: the whole screen after work or input, else only where
// things moved, and uploads only the parts of the picture that did change.
// The pasteboard's texts go to the desktop clipboard as they change.

#include <memory>
#include <string>
#include <vector>

#include "kit/render/ScreenCanvas.h"
#include "kit/ui/Image.h"
#include "kit/ui/LiveTouch.h"
#include "kit/ui/TextRange.h"
#include "kit/ui/ViewTouches.h"
#include "kit/window/ChangedViews.h"
#include "kit/window/MovingViews.h"
#include "kit/window/QuitSignals.h"
#include "kit/window/SurfaceUpload.h"
#include "kit/window/WindowInput.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace kit {
class View;
class Window;
}

namespace kit::window {

class XSharedUpload;
class XUpload;

class DesktopWindow {
public:
    struct Options {
        double scale = 2;
        std::string title = "Vantrel";
        // Time from one frame to the next while something moves; the wait
        // serves the loop's I/O and ends at the first event.
        double frameSeconds = 1.0 / 60;
        // SDL's video driver ("offscreen" draws without a display); empty: SDL's choice.
        std::string videoDriver;
        // While kit::Clock is manual the window's time is the clock's: where
        // it would sleep until a frame, a blink or a timer is due it moves the
        // clock there instead (not while a transfer waits for its reply).
        bool followManualClock = false;
        // On an X display that offers it, frames go to the server through
        // shared memory; false: through the connection, as to a server that does not.
        bool shareMemoryWithDisplay = true;
    };

    DesktopWindow(std::shared_ptr<Window> window, WindowInput& input, Options options);
    DesktopWindow(std::shared_ptr<Window> window, WindowInput& input)
        : DesktopWindow(std::move(window), input, Options{}) {}
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Opens the window at the screen's size times the scale and draws it;
    // false (error() says why) without a display.
    bool open();
    const std::string& error() const { return error_; }
    bool isOpen() const { return window_ != nullptr; }
    bool followsManualClock() const { return options_.followManualClock; }
    // Whether frames reach an X display through memory shared with it.
    bool sharesMemoryWithDisplay() const { return xShared_ != nullptr; }

    // One frame: waits until input comes, the loop has work or the next
    // frame is due (serving the loop's I/O meanwhile), then the events, the
    // loop's due work, and a redraw when something may have changed.  False
    // once the window was closed.
    bool frame();
    // Frames until the window is closed.
    void run();
    // Draws the whole screen and uploads all of it now, changed or not.
    void redraw();
    // Draws the screen now and uploads what changed since the last upload.
    void update();

    // What the window shows, as RGBA pixels; null when closed.
    ImagePtr shownPixels() const;
    long framesUploaded() const { return uploads_; }
    // Frames drawn whole, and frames that drew only where things moved.
    long wholeFrames() const { return wholeFrames_; }
    long partFrames() const { return partFrames_; }
    // Sliding views drawn over the pixels kept under them, one a frame each.
    long slidesOverBackdrops() const { return slidesOverBackdrops_; }
    // Times the window's thread went to sleep waiting (and woke again).
    long wakeups() const { return wakeups_; }
    // Pixels sent to the window by the last upload (all of it or the changes).
    long pixelsLastUploaded() const { return lastUploadPixels_; }
    // Pixels the last upload compared with what the window showed, to find what changed.
    long pixelsLastCompared() const { return upload_.pixelsLastCompared(); }

private:
    class WakeSource;
    void close();
    // Renders the screen; uploads it when it differs from what is shown (or always).
    void draw(bool always);
    // Renders where things moved (or the caret blinked), and after the
    // loop's work where views draw differently, and uploads what changed there.
    void drawMoved(bool worked = false);
    // Transitions waiting for their first frame begin with this one.
    void beginDrawnAnimations();
    // What the window shows, kept: the shared pixels on an X display that
    // offers them, else SDL's surface of the window.
    SDL_Surface* shownSurface() const;
    void upload(SDL_Surface& surface, const std::vector<PixelRect>& rects);
    void handle(const SDL_Event& event);
    // Until an event is queued, the loop did work, or nextDue() comes.
    void waitForInput();
    // The window's time: kit::Clock's when it follows the manual clock, else SDL's ticks.
    bool onManualClock() const;
    double now() const;
    // When the window must look again without input: the next frame while
    // something moves, else the loop's next timer or the caret's next blink.
    double nextDue() const;
    // Shows or hides the caret of the field being edited, as its blink
    // stands at `now`; whether that changed what is drawn.
    bool blinkCaret(double now);
    Point toPoints(int x, int y) const;

    std::shared_ptr<Window> keyWindow_;
    WindowInput& input_;
    Options options_;
    std::string error_;
    SDL_Window* window_ = nullptr;
    bool sdlStarted_ = false;
    // The finger (the mouse) and the wheel.
    kit::LiveTouch touch_;
    kit::ViewTouches touches_;
    // Input was handled, or the loop did work, since the last redraw.
    bool dirty_ = true;
    // The loop did work while the window waited (what woke it): the frame paints what that changed.
    bool sleptWork_ = false;
    double nextFrame_ = 0;
    render::ScreenCanvas canvas_;
    SurfaceUpload upload_;
    std::vector<PixelRect> within_;
    MovingViews moving_;
    ChangedViews changed_;
    std::unique_ptr<WakeSource> wake_;
    // Uploads on an X display that shares memory with the process; null elsewhere.
    std::unique_ptr<XSharedUpload> xShared_;
    // Else small uploads on an X display; null elsewhere.
    std::unique_ptr<XUpload> xUpload_;
    std::unique_ptr<QuitSignals> quitSignals_;
    // The field whose caret blinks, its text and caret, and when its blink began.
    std::weak_ptr<View> blinking_;
    std::string blinkText_;
    TextRange blinkCaret_;
    double blinkStart_ = 0;
    long uploads_ = 0;
    long lastUploadPixels_ = 0;
    long wholeFrames_ = 0;
    long partFrames_ = 0;
    long slidesOverBackdrops_ = 0;
    long wakeups_ = 0;
};

}  // namespace kit::window
