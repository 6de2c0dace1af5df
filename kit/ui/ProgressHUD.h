#pragma once
// The app-wide progress HUD: a spinner, a status text, and timed success,
// error and info displays that dismiss themselves on the clock.  The view
// layer draws it over the key window from this state.

#include <functional>
#include <string>
#include <vector>

namespace kit {

class ProgressHUD {
public:
    enum class Kind { Hidden, Spinner, Progress, Success, Error, Info };

    static void show();
    static void showWithStatus(const std::string& status);
    static void showProgress(double fraction, const std::string& status = "");
    static void showSuccessWithStatus(const std::string& status);
    static void showErrorWithStatus(const std::string& status);
    static void showInfoWithStatus(const std::string& status);
    static void dismiss();
    static void dismissWithDelay(double seconds);

    static Kind kind();
    static bool isVisible() { return kind() != Kind::Hidden; }
    static std::string status();
    static double progress();
    // Every display shown since the last reset, oldest first ("error:网络异常").
    static std::vector<std::string> history();
    // How long a timed display stays up: it grows with the text's length.
    static double displayDuration(const std::string& status);
    // Called on every change (the view layer redraws).
    static void setObserver(std::function<void()> fn);
    static void reset();
};

}  // namespace kit
