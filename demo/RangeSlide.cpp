#include "demo/RangeSlide.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "kit/net/HttpClient.h"
#include "kit/testing/Driver.h"
#include "kit/ui/Button.h"
#include "src/cars/JLDoubleSlider.h"

namespace client {
namespace {

// How long the first thumb's request may take to be answered (as the shell
// waits for a command's replies).
constexpr double kRepliesSeconds = 10;

bool readNumber(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(value);
}

}  // namespace

bool RangeSlide::run(kit::testing::Driver& driver, const std::string& low, const std::string& high, std::string& why) {
    double from = 0;
    double to = 0;
    if (!readNumber(low, from) || !readNumber(high, to) || from > to) {
        why = "slide LOW HIGH takes two numbers, the lower first: slide 10 30";
        return false;
    }
    auto slider = driver.first<JLDoubleSlider>();
    if (!slider) {
        why = "no two-thumb slider is on screen";
        return false;
    }
    // Where a value sits on the track: the slider's own reading turned round.
    const auto xOf = [&](double v) {
        return slider->tatol() > 0 ? (v - slider->minNum()) / slider->tatol() + slider->margin() + 10 : 10.0;
    };
    const auto dragTo = [&](const kit::ButtonPtr& thumb, double v) {
        const double by = xOf(v) - thumb->center().x;
        if (std::fabs(by) < 0.5) return true;
        if (driver.slide(std::static_pointer_cast<kit::View>(thumb), by)) return true;
        why = driver.lastError();
        return false;
    };
    // The thumbs never pass each other: the one moving away from the other
    // goes first, so neither stops at the other's old place.  Between the two
    // the finger lifts and what the first move asked is answered, so the
    // screen's requests go out one after the other, as a person's would.
    const auto both = [&](const kit::ButtonPtr& first, double a, const kit::ButtonPtr& second, double b) {
        if (!dragTo(first, a)) return false;
        driver.waitUntil([] { return kit::HttpClient::inFlight() == 0; }, kRepliesSeconds);
        driver.settle();
        return dragTo(second, b);
    };
    if (xOf(to) > slider->maxSlider->center().x) return both(slider->maxSlider, to, slider->minSlider, from);
    return both(slider->minSlider, from, slider->maxSlider, to);
}

}  // namespace client
