#include "kit/window/DesktopWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/Pasteboard.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

namespace kit::window {

namespace {
// A screen with nothing moving is still redrawn this often, for the timers
// (countdowns, clocks) that change texts without animating.
constexpr double kIdleRedraw = 0.1;
// While waiting for input the loop's I/O is served in slices this long.
constexpr double kWaitSlice = 0.001;

double ticks() { return SDL_GetTicks64() / 1000.0; }
}  // namespace

DesktopWindow::DesktopWindow(std::shared_ptr<Window> window, WindowInput& input, Options options)
    : keyWindow_(window), input_(input), options_(std::move(options)), touch_(window), touches_(std::move(window)) {}

DesktopWindow::~DesktopWindow() { close(); }

bool DesktopWindow::open() {
    if (window_) return true;
    if (!options_.videoDriver.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, options_.videoDriver.c_str());
    // The picture is made on the CPU and copied to the window's surface: no
    // GL renderer is needed to present it (and none is loaded and unloaded).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("no display to open a window on: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    // Without a display SDL falls back on drawing nowhere; a window no one
    // can see is an error unless asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string chosen = driver ? driver : "";
    if (options_.videoDriver.empty() && !SDL_getenv("SDL_VIDEODRIVER") && (chosen == "offscreen" || chosen == "dummy")) {
        error_ = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY lead nowhere)";
        close();
        return false;
    }
    const Rect frame = keyWindow_->frame();
    const int w = int(std::lround(frame.width * options_.scale));
    const int h = int(std::lround(frame.height * options_.scale));
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
    if (!window_) {
        error_ = std::string("cannot open a window: ") + SDL_GetError();
        close();
        return false;
    }
    SDL_StartTextInput();
    Pasteboard::general().setChangeHook([](const Pasteboard& board) {
        // Images stay in the app: the desktop gets the text.
        if (auto text = board.string()) SDL_SetClipboardText(text->c_str());
    });
    redraw();
    return true;
}

void DesktopWindow::close() {
    if (window_) {
        Pasteboard::general().setChangeHook({});
        SDL_StopTextInput();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        upload_.forget();
    }
    if (sdlStarted_) {
        // Video only: SDL_Quit would also unload the session bus library it
        // loaded, leaving that library's own allocations orphaned.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        sdlStarted_ = false;
    }
    touch_.cancelled();
}

Point DesktopWindow::toPoints(int x, int y) const { return {x / options_.scale, y / options_.scale}; }

void DesktopWindow::handle(const SDL_Event& e) {
    const double time = e.common.timestamp / 1000.0;
    switch (e.type) {
    case SDL_QUIT:
        close();
        return;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) close();
        // The pointer left holding the button: the system takes the touch away.
        else if (e.window.event == SDL_WINDOWEVENT_LEAVE && touch_.isDown()) touch_.cancelled();
        break;
    // The mouse is a finger, delivered as it goes down, moves and lifts.
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) touch_.began(toPoints(e.button.x, e.button.y), time);
        break;
    case SDL_MOUSEMOTION:
        if (!touch_.isDown()) return;
        touch_.moved(toPoints(e.motion.x, e.motion.y), time);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) touch_.ended(toPoints(e.button.x, e.button.y), time);
        break;
    case SDL_MOUSEWHEEL: {
        const double flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        touches_.wheel(toPoints(e.wheel.mouseX, e.wheel.mouseY), {e.wheel.preciseX * flip, e.wheel.preciseY * flip});
        break;
    }
    case SDL_TEXTINPUT:
        input_.typeText(e.text.text);
        break;
    case SDL_TEXTEDITING:
        input_.composeText(e.edit.text);
        break;
    case SDL_KEYDOWN:
        switch (e.key.keysym.sym) {
        case SDLK_BACKSPACE: input_.deleteBackward(); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: input_.pressReturn(); break;
        case SDLK_ESCAPE: input_.back(); break;
        default: return;
        }
        break;
    default:
        return;
    }
    dirty_ = true;
}

bool DesktopWindow::wantsRedraw(double now) const {
    // Animations play on the system clock: while anything moves, every frame is drawn.
    return dirty_ || touch_.isDragging() || View::animationsInFlight() > 0 || now - lastDraw_ >= kIdleRedraw ||
           View::anythingMoving();
}

void DesktopWindow::waitForInput() {
    for (;;) {
        SDL_PumpEvents();
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
        const double left = nextFrame_ - ticks();
        if (left <= 0) return;
        RunLoop::main().runOnce(std::min(left, kWaitSlice));
    }
}

bool DesktopWindow::frame() {
    if (!window_) return false;
    // Input is handled and drawn the moment it comes, not at the frame's end.
    waitForInput();
    nextFrame_ = ticks() + options_.frameSeconds;
    SDL_Event e;
    while (window_ && SDL_PollEvent(&e)) handle(e);
    if (!window_) return false;
    if (touch_.held(ticks())) dirty_ = true;
    RunLoop::main().runOnce(0);
    if (wantsRedraw(ticks())) draw(false);
    return window_ != nullptr;
}

void DesktopWindow::run() {
    while (frame()) {
    }
}

void DesktopWindow::redraw() { draw(true); }

void DesktopWindow::update() { draw(false); }

void DesktopWindow::draw(bool always) {
    if (!window_) return;
    auto shown = Window::keyWindow();
    if (!shown) shown = keyWindow_;
    shown->layoutIfNeeded();
    lastDraw_ = ticks();
    dirty_ = false;
    if (!canvas_.draw(*shown, options_.scale)) return;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    const auto rects = upload_.send(canvas_.pixels(), canvas_.stride(), canvas_.width(), canvas_.height(), *surface, always);
    if (rects.empty()) return;
    std::vector<SDL_Rect> updated;
    long pixels = 0;
    for (const PixelRect& r : rects) {
        updated.push_back({r.x, r.y, r.width, r.height});
        pixels += long(r.width) * r.height;
    }
    SDL_UpdateWindowSurfaceRects(window_, updated.data(), int(updated.size()));
    lastUploadPixels_ = pixels;
    ++uploads_;
}

ImagePtr DesktopWindow::shownPixels() const {
    if (!window_) return nullptr;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return nullptr;
    std::vector<std::uint8_t> rgba(std::size_t(surface->w) * surface->h * 4);
    if (SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                          SDL_PIXELFORMAT_RGBA32, rgba.data(), surface->w * 4) != 0)
        return nullptr;
    return Image::fromPixels(surface->w, surface->h, std::move(rgba), options_.scale);
}

}  // namespace kit::window
