/*
 * Holds one HUD state per Environment and funnels the show calls through display(), which replaces
 * the state, adds to the history and tells the observer. Success, error and info also start a
 * timer that ends in dismiss(). At most one dismiss timer is tracked at a time, and each new
 * display or dismissal cancels it.
 */
#include "kit/ui/ProgressHUD.h"

#include "kit/foundation/Environment.h"

#include <algorithm>

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Text.h"

namespace kit {

namespace {

struct HudState {
    ProgressHUD::Kind kind = ProgressHUD::Kind::Hidden;
    std::string status;
    double progress = 0;
    TimerId dismissTimer = 0;
    std::vector<std::string> history;
    std::function<void()> observer;
};

HudState& state() {
    return Environment::current().get<HudState>();
}

const char* kindName(ProgressHUD::Kind k) {
    switch (k) {
        case ProgressHUD::Kind::Spinner: return "spinner";
        case ProgressHUD::Kind::Progress: return "progress";
        case ProgressHUD::Kind::Success: return "success";
        case ProgressHUD::Kind::Error: return "error";
        case ProgressHUD::Kind::Info: return "info";
        default: return "hidden";
    }
}

// An id of 0 stands for no pending timer.
void cancelTimer() {
    auto& s = state();
    if (s.dismissTimer) RunLoop::main().cancel(s.dismissTimer);
    s.dismissTimer = 0;
}

void notify() {
    if (state().observer) state().observer();
}

void display(ProgressHUD::Kind kind, const std::string& status, double progress = 0) {
    auto& s = state();
    // An older message's timer must go first, or it would hide this display too early.
    cancelTimer();
    s.kind = kind;
    s.status = status;
    s.progress = progress;
    s.history.push_back(std::string(kindName(kind)) + ":" + status);
    if (kind == ProgressHUD::Kind::Success || kind == ProgressHUD::Kind::Error || kind == ProgressHUD::Kind::Info) {
        ProgressHUD::dismissWithDelay(ProgressHUD::displayDuration(status));
    }
    notify();
}

}  // namespace

void ProgressHUD::show() { display(Kind::Spinner, ""); }
void ProgressHUD::showWithStatus(const std::string& status) { display(Kind::Spinner, status); }
void ProgressHUD::showProgress(double fraction, const std::string& status) {
    display(Kind::Progress, status, std::clamp(fraction, 0.0, 1.0));
}
void ProgressHUD::showSuccessWithStatus(const std::string& status) { display(Kind::Success, status); }
void ProgressHUD::showErrorWithStatus(const std::string& status) { display(Kind::Error, status); }
void ProgressHUD::showInfoWithStatus(const std::string& status) { display(Kind::Info, status); }

void ProgressHUD::dismiss() {
    auto& s = state();
    cancelTimer();
    // Dismissing a hidden HUD does not call the observer, though a pending timer has been
    // cancelled by now.
    if (s.kind == Kind::Hidden) return;
    s.kind = Kind::Hidden;
    s.status.clear();
    s.progress = 0;
    notify();
}

void ProgressHUD::dismissWithDelay(double seconds) {
    auto& s = state();
    cancelTimer();
    s.dismissTimer = RunLoop::main().schedule(seconds, [] {
        // This timer has already fired, so its id is cleared before dismiss() would try to cancel
        // it.
        state().dismissTimer = 0;
        dismiss();
    });
}

ProgressHUD::Kind ProgressHUD::kind() { return state().kind; }
std::string ProgressHUD::status() { return state().status; }
double ProgressHUD::progress() { return state().progress; }
std::vector<std::string> ProgressHUD::history() { return state().history; }

double ProgressHUD::displayDuration(const std::string& status) {
    // Half a second plus a reading time per character, within 1.5 to 5 seconds.
    double d = 0.5 + double(text::characterCount(status)) * 0.06;
    // 10 characters give 1.1 seconds, raised to 1.5; 40 give 2.9; from 75 on the result stays at
    // 5.
    return std::clamp(d, 1.5, 5.0);
}

void ProgressHUD::setObserver(std::function<void()> fn) { state().observer = std::move(fn); }

// The observer stays registered and is not called, so a view showing the old state changes only at
// the next notification.
void ProgressHUD::reset() {
    auto& s = state();
    s.dismissTimer = 0;  // the run loop is reset with it
    s.kind = Kind::Hidden;
    s.status.clear();
    s.progress = 0;
    s.history.clear();
}

}  // namespace kit
