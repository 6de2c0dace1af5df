#include "kit/window/DesktopWindow.h"

#include "kit/window/SdlLibrary.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <utility>

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/AnimatingViews.h"
#include "kit/ui/Caret.h"
#include "kit/ui/Pasteboard.h"
#include "kit/ui/TextEntry.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"
#include "kit/window/XSharedUpload.h"
#include "kit/window/XUpload.h"
#include "kit/window/XWait.h"

namespace kit::window {

namespace {
// With nothing moving and no timer due the window still looks this often.
constexpr double kLongestSleep = 0.5;
// While transfers are under way their I/O is the loop's wait, and input is
// looked for between slices this long.
constexpr double kIoSlice = 0.004;
// An event pushed from another thread is in SDL's queue this soon after its watcher saw it.
constexpr double kPushSettle = 0.01;
// On the manual clock, how long (real time) the clock stands still for a
// transfer's reply before it moves on regardless.
constexpr double kReplyPatience = 60;

double ticks() { return SDL_GetTicks64() / 1000.0; }
}  // namespace

// How the window's sleep ends when the main loop gets work from another
// thread (a reply, a posted task) or input comes.  On an X display the
// window sleeps on the display's connection and an eventfd of its own, the
// loop's wake-ups written there (XWait).  Other displays' drivers have a
// wait of their own, which the loop's wake-ups reach as an event of their
// own.  The drivers without a display (offscreen, dummy) have none (SDL
// would look every millisecond): there the window sleeps in the loop's
// wait, and an event pushed into SDL's queue wakes the loop.
class DesktopWindow::WakeSource : public Poller {
public:
    WakeSource(RunLoop& loop, SDL_Window* window) : loop_(loop), owner_(std::this_thread::get_id()) {
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string name = driver ? driver : "";
        if (name == "x11") x_ = XWait::open(window);
        sdlWaits_ = !x_ && name != "offscreen" && name != "dummy";
        if (sdlWaits_) event_ = SDL_RegisterEvents(1);
        if (sdlWaits_ && event_ == Uint32(-1)) sdlWaits_ = false;
        if (x_ || sdlWaits_) loop_.addPoller(this);
        // Events pushed from other threads (a signal's quit) wake the sleep.
        if (!sdlWaits_) SDL_AddEventWatch(&WakeSource::watch, this);
    }
    ~WakeSource() override {
        if (!sdlWaits_) SDL_DelEventWatch(&WakeSource::watch, this);
        if (x_ || sdlWaits_) loop_.removePoller(this);
    }
    WakeSource(const WakeSource&) = delete;
    WakeSource& operator=(const WakeSource&) = delete;

    // Never polled: it only carries the loop's wake-ups (from any thread) to the window's sleep.
    bool active() const override { return false; }
    bool poll(double) override { return false; }
    void wakeup() override {
        if (x_) {
            x_->wakeup();
            return;
        }
        if (pending_.exchange(true)) return;
        SDL_Event e{};
        e.type = event_;
        SDL_PushEvent(&e);
    }
    // The wake-up's own event, which is nothing to handle.
    bool isWakeup(const SDL_Event& e) {
        if (!sdlWaits_ || e.type != event_) return false;
        pending_ = false;
        return true;
    }

    // Whether the window sleeps on the display's connection itself.
    bool watchesDisplay() const { return x_ != nullptr; }
    // Whether SDL should pump the display before the window looks at its
    // queue.  SDL's own wait takes in the display's events before it sleeps,
    // and its poll of the queue after it: there it pumps itself.
    bool pumpDue() const {
        if (x_) return loop_.hasActivePoller() || x_->pumpDue(ticks());
        return !sdlWaits_ || loop_.hasActivePoller();
    }
    void pumped() {
        if (x_) x_->pumped(ticks());
    }
    // The next event of SDL's queue: on an X display without pumping again,
    // as the wait pumped where anything new could have come.
    bool nextEvent(SDL_Event& e) {
        if (x_) return SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
        return SDL_PollEvent(&e) != 0;
    }

    // Sleeps at most `seconds`, or until input or work comes; whether the loop did work.
    bool sleep(double seconds) {
        if (loop_.hasActivePoller()) return loop_.runOnce(std::min(seconds, kIoSlice));
        if (sdlWaits_) {
            SDL_WaitEventTimeout(nullptr, std::max(1, int(std::ceil(seconds * 1000))));
            return loop_.runOnce(0);
        }
        bool worked = false;
        if (x_) {
            // Only the time ran out: the frame that follows runs the loop's timers.
            if (!x_->sleep(seconds)) return false;
            worked = loop_.runOnce(0);
        } else {
            worked = loop_.runOnce(seconds);
        }
        // The watcher runs just before SDL queues the event: wait for it to land.
        const long pushed = pushed_;
        if (pushed != seen_) {
            seen_ = pushed;
            const double end = ticks() + kPushSettle;
            for (;;) {
                if (!x_) SDL_PumpEvents();
                if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || ticks() > end) break;
                std::this_thread::yield();
            }
        }
        return worked;
    }

private:
    static int SDLCALL watch(void* self, SDL_Event* event) {
        // Each poll of the queue pushes a marker of its end that never
        // lands where the window looks: it is no input.
        if (event->type == SDL_POLLSENTINEL) return 0;
        auto* source = static_cast<WakeSource*>(self);
        // On an X display the window's own pumps queue the display's events
        // through here too: those it looks at anyway.
        if (source->x_ && std::this_thread::get_id() == source->owner_) return 0;
        ++source->pushed_;
        source->loop_.wake();
        return 0;
    }

    RunLoop& loop_;
    const std::thread::id owner_;
    std::unique_ptr<XWait> x_;
    bool sdlWaits_ = false;
    Uint32 event_ = Uint32(-1);
    std::atomic<bool> pending_{false};
    std::atomic<long> pushed_{0};
    long seen_ = 0;
};

DesktopWindow::DesktopWindow(std::shared_ptr<Window> window, WindowInput& input, Options options)
    : keyWindow_(window), input_(input), options_(std::move(options)), touch_(window), touches_(std::move(window)) {}

DesktopWindow::~DesktopWindow() { close(); }

bool DesktopWindow::open() {
    if (window_) return true;
    if (!sdl::library()) {
        error_ = "the window libraries could not be loaded";
        return false;
    }
    if (!options_.videoDriver.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, options_.videoDriver.c_str());
    // The picture is made on the CPU and copied to the window's surface: no
    // GL renderer is needed to present it (and none is loaded and unloaded).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SIGTERM and SIGINT end the window's sleep through QuitSignals: SDL's
    // own handlers would leave the quit pending until the window next wakes.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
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
    wake_ = std::make_unique<WakeSource>(RunLoop::main(), window_);
    if (options_.shareMemoryWithDisplay) xShared_ = XSharedUpload::open(window_);
    if (!xShared_) xUpload_ = XUpload::open(window_);
    quitSignals_ = std::make_unique<QuitSignals>();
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
        xUpload_.reset();
        xShared_.reset();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        upload_.forget();
        quitSignals_.reset();
        wake_.reset();
        // Pictures made after the window show the caret steadily again.
        Caret::setShown(true);
    }
    if (sdlStarted_) {
        // Video only: SDL_Quit would also unload the session bus library it
        // loaded, leaving that library's own allocations orphaned.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        sdlStarted_ = false;
    }
    touch_.cancelled();
}

namespace {
// Beyond this many changed views a frame is drawn whole: each part is looked
// for by every view drawn.
constexpr std::size_t kMostPartsPainted = 48;
}  // namespace

Point DesktopWindow::toPoints(int x, int y) const { return {x / options_.scale, y / options_.scale}; }

bool DesktopWindow::onManualClock() const { return options_.followManualClock && Clock::isManual(); }

double DesktopWindow::now() const { return onManualClock() ? Clock::now() : ticks(); }

void DesktopWindow::handle(const SDL_Event& e) {
    // On the manual clock input is felt at the frame's time.
    const double time = onManualClock() ? Clock::now() : e.common.timestamp / 1000.0;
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
        case SDLK_DELETE: input_.deleteForward(); break;
        case SDLK_LEFT: input_.moveCaret(CaretMove::Left); break;
        case SDLK_RIGHT: input_.moveCaret(CaretMove::Right); break;
        case SDLK_UP: input_.moveCaret(CaretMove::Up); break;
        case SDLK_DOWN: input_.moveCaret(CaretMove::Down); break;
        case SDLK_HOME: input_.moveCaret(CaretMove::LineStart); break;
        case SDLK_END: input_.moveCaret(CaretMove::LineEnd); break;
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

double DesktopWindow::nextDue() const {
    if (dirty_ || touch_.isDown() || moving_.moving()) return nextFrame_;
    const double now = this->now();
    double due = now + kLongestSleep;
    const double timer = RunLoop::main().nextFireTime();
    if (timer >= 0) due = std::min(due, now + std::max(0.0, timer - Clock::now()));
    if (blinking_.lock()) {
        const double half = Caret::kBlinkHalf;
        due = std::min(due, blinkStart_ + (std::floor((now - blinkStart_) / half) + 1) * half);
    }
    return due;
}

void DesktopWindow::waitForInput() {
    const double due = nextDue();
    const double replyDeadline = Clock::realSeconds() + kReplyPatience;
    // On an X display: the connection was looked at since this wait began.
    bool looked = false;
    for (;;) {
        if (onManualClock() || wake_->pumpDue()) {
            SDL_PumpEvents();
            wake_->pumped();
        }
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || dirty_) return;
        const double left = due - now();
        // A frame already due still looks at the display's connection once:
        // input that came meanwhile is handled by this frame.
        if (left <= 0 && (looked || !wake_->watchesDisplay() || onManualClock())) return;
        if (left > 0) ++wakeups_;
        if (onManualClock()) {
            RunLoop& loop = RunLoop::main();
            // A reply on its way comes in real time: the clock waits for it.
            if (loop.hasActivePoller() && Clock::realSeconds() < replyDeadline) {
                if (loop.runOnce(kIoSlice)) {
                    sleptWork_ = true;
                    return;
                }
                continue;
            }
            // Never past a timer: the frame runs it at its own time.
            double to = due;
            const double timer = loop.nextFireTime();
            if (timer >= 0) to = std::min(to, std::max(timer, Clock::now()));
            Clock::setManualTime(to);
            return;
        }
        // Woken for work posted to the loop: done in the sleep, the frame paints what it changed.
        if (wake_->sleep(std::max(0.0, left))) {
            sleptWork_ = true;
            return;
        }
        looked = true;
    }
}

bool DesktopWindow::blinkCaret(double now) {
    auto field = TextEntry::editing();
    const std::string text = field ? TextEntry(field.get()).text() : std::string();
    const TextRange caret = field ? TextEntry(field.get()).selectedRange() : TextRange{};
    // A field that begins editing, typing or a move of the caret shows it and starts its blink again.
    if (field != blinking_.lock() || text != blinkText_ || caret != blinkCaret_) {
        blinking_ = field;
        blinkText_ = text;
        blinkCaret_ = caret;
        blinkStart_ = now;
    }
    const bool shown = !field || std::fmod(now - blinkStart_, 2 * Caret::kBlinkHalf) < Caret::kBlinkHalf;
    if (shown == Caret::shown()) return false;
    Caret::setShown(shown);
    return field != nullptr;
}

bool DesktopWindow::frame() {
    if (!window_) return false;
    // Input is handled and drawn the moment it comes, not at the frame's end.
    waitForInput();
    nextFrame_ = now() + options_.frameSeconds;
    SDL_Event e;
    while (window_ && wake_->nextEvent(e)) {
        if (!wake_->isWakeup(e)) handle(e);
    }
    if (!window_) return false;
    if (touch_.held(now())) dirty_ = true;
    const bool slept = std::exchange(sleptWork_, false);
    const bool worked = RunLoop::main().runOnce(0) || slept;
    const bool blinked = blinkCaret(now());
    // Input may have changed anything: the whole screen is drawn and
    // compared.  The loop's work (timers, replies) paints where views now
    // draw differently; time alone moves only what animates, and the caret.
    if (dirty_ || touch_.isDragging()) draw(false);
    else if (worked || moving_.moving() || blinked) drawMoved(worked);
    return window_ != nullptr;
}

void DesktopWindow::run() {
    while (frame()) {
    }
}

void DesktopWindow::redraw() { draw(true); }

void DesktopWindow::update() { draw(false); }

void DesktopWindow::beginDrawnAnimations() {
    const double at = Clock::now();
    for (View* v : AnimatingViews::current().views()) v->layer().beginDrawn(at);
}

void DesktopWindow::draw(bool always) {
    if (!window_) return;
    auto shown = Window::keyWindow();
    if (!shown) shown = keyWindow_;
    shown->layoutIfNeeded();
    beginDrawnAnimations();
    dirty_ = false;
    moving_.update(*shown);
    changed_.remember(*shown);
    if (!canvas_.draw(*shown, options_.scale)) return;
    ++wholeFrames_;
    SDL_Surface* surface = shownSurface();
    if (!surface) return;
    upload(*surface, upload_.send(canvas_.pixels(), canvas_.stride(), canvas_.width(), canvas_.height(), *surface, always));
}

void DesktopWindow::drawMoved(bool worked) {
    if (!window_) return;
    auto shown = Window::keyWindow();
    if (!shown) shown = keyWindow_;
    if (worked) shown->layoutIfNeeded();
    beginDrawnAnimations();
    const std::vector<Rect>& moved = moving_.update(*shown);
    // Views that slide where they slid at the last frame: each is drawn
    // over what lies under it, kept, and what changed elsewhere is drawn as
    // any part.
    const auto& slides = moving_.steadySlides();
    std::vector<Rect> changed;
    if (worked) {
        // What only slid with them is drawn by the slides.
        std::vector<const View*> sliding;
        for (const auto& slide : slides) sliding.push_back(slide.view);
        changed = changed_.update(*shown, sliding);
        // Much changed (a new screen, a list reloaded): drawn whole, as after input.
        if (changed.size() > kMostPartsPainted) {
            draw(false);
            return;
        }
    }
    if (auto field = blinking_.lock()) changed.push_back(MovingViews::drawnArea(*field));
    std::vector<render::ScreenCanvas::Box> painted;
    if (slides.empty()) {
        std::vector<Rect> parts = moved;
        parts.insert(parts.end(), changed.begin(), changed.end());
        painted = canvas_.drawParts(*shown, options_.scale, parts);
    }
    const auto& boxes = slides.empty() ? painted : canvas_.drawSlides(*shown, options_.scale, slides, changed);
    slidesOverBackdrops_ += long(canvas_.slidesOverBackdrops());
    if (boxes.empty()) return;
    ++partFrames_;
    SDL_Surface* surface = shownSurface();
    if (!surface) return;
    // Kept between frames: a frame at rest allocates nothing here.
    within_.clear();
    for (const auto& b : boxes) within_.push_back({b.x, b.y, b.width, b.height});
    upload(*surface, upload_.send(canvas_.pixels(), canvas_.stride(), canvas_.width(), canvas_.height(), *surface,
                                  false, &within_));
}

SDL_Surface* DesktopWindow::shownSurface() const {
    if (!window_) return nullptr;
    return xShared_ ? &xShared_->surface() : SDL_GetWindowSurface(window_);
}

void DesktopWindow::upload(SDL_Surface& surface, const std::vector<PixelRect>& rects) {
    if (rects.empty()) return;
    long pixels = 0;
    for (const PixelRect& r : rects) pixels += long(r.width) * r.height;
    if (xShared_) {
        xShared_->put(rects);
    } else if (!xUpload_ || !xUpload_->put(surface, rects)) {
        std::vector<SDL_Rect> updated;
        for (const PixelRect& r : rects) updated.push_back({r.x, r.y, r.width, r.height});
        SDL_UpdateWindowSurfaceRects(window_, updated.data(), int(updated.size()));
    }
    lastUploadPixels_ = pixels;
    ++uploads_;
}

ImagePtr DesktopWindow::shownPixels() const {
    SDL_Surface* surface = shownSurface();
    if (!surface) return nullptr;
    std::vector<std::uint8_t> rgba(std::size_t(surface->w) * surface->h * 4);
    if (SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                          SDL_PIXELFORMAT_RGBA32, rgba.data(), surface->w * 4) != 0)
        return nullptr;
    return Image::fromPixels(surface->w, surface->h, std::move(rgba), options_.scale);
}

}  // namespace kit::window
