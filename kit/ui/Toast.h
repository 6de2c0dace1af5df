#pragma once
// A short text near the bottom of the key window, at the distance the caller
// gives, that goes away after a time on the clock.  A new toast replaces the one showing.

#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Label.h"

namespace kit {

class Toast : public Label {
public:
    static constexpr double defaultDuration = 2.0;
    // How far the toast's bottom edge stands above the bottom of the window.
    static constexpr double defaultBottomOffset = 100.0;

    Toast() = default;
    std::string_view className() const override { return "Toast"; }

    static std::shared_ptr<Toast> show(const std::string& text, double seconds = defaultDuration,
                                       double bottomOffset = defaultBottomOffset);
    // The toast showing now, or nullptr.
    static std::shared_ptr<Toast> current();
    // Every text shown since the last reset, oldest first.
    static std::vector<std::string> history();
    static void reset();
};

}  // namespace kit
