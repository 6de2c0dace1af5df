#pragma once
// The key window on a desktop: an SDL window showing kit/render's picture
// of the screen at a scale, with the mouse as a finger (press, move, lift,
// each felt as it happens: see LiveTouch), the wheel scrolling what is under it,
// typed text (input methods included), backspace and return going to what
// is being edited, and Escape as the back button.  A frame waits for input
// or the frame's time, then handles the input, runs the main loop's due work
// and redraws when what is shown may have changed, uploading only the parts
// of the picture that did change.
// The pasteboard's texts go to the desktop clipboard as they change.

#include <memory>
#include <string>
#include <vector>

#include "kit/render/ScreenCanvas.h"
#include "kit/ui/Image.h"
#include "kit/ui/LiveTouch.h"
#include "kit/ui/ViewTouches.h"
#include "kit/window/SurfaceUpload.h"
#include "kit/window/WindowInput.h"

struct SDL_Window;
union SDL_Event;

namespace kit {
class Window;
}

namespace kit::window {

class DesktopWindow {
public:
    struct Options {
        double scale = 2;
        std::string title = "Vantrel";
        // Time from one frame to the next when no input comes; the wait
        // serves the loop's I/O and ends at the first event.
        double frameSeconds = 1.0 / 60;
        // SDL's video driver ("offscreen" draws without a display); empty: SDL's choice.
        std::string videoDriver;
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

    // One frame: waits until input comes or the frame is due (serving the
    // loop's I/O meanwhile), then the events, the loop's due work, and a
    // redraw when something may have changed.  False once the window was closed.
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
    // Pixels sent to the window by the last upload (all of it or the changes).
    long pixelsLastUploaded() const { return lastUploadPixels_; }

private:
    void close();
    // Renders the screen; uploads it when it differs from what is shown (or always).
    void draw(bool always);
    void handle(const SDL_Event& event);
    bool wantsRedraw(double now) const;
    // Until an event is queued or the next frame is due.
    void waitForInput();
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
    // Something was done since the last redraw.
    bool dirty_ = true;
    double lastDraw_ = -1;
    double nextFrame_ = 0;
    render::ScreenCanvas canvas_;
    SurfaceUpload upload_;
    long uploads_ = 0;
    long lastUploadPixels_ = 0;
};

}  // namespace kit::window
