#pragma once
// Process-wide set-up shared by the fuzz targets: what a test fixture does
// once per test, done once per fuzzing process, plus the clean-up that keeps
// millions of inputs from piling state up.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzzsupport {

// Once per process (later calls do nothing): a sandbox home in a fresh
// temporary folder that is removed at exit, a manual clock at a fixed local
// time, the main loop on this thread, quiet logs, user defaults read from the
// new home, a fixed random sequence, and every HTTP request sent to a closed
// loopback port so that no input can make the process reach another host.
void setUp();

// After an input: lets `seconds` of manual time pass (timers the input set
// fire), drops transfers still in flight, then drops every timer and task
// left and turns the clock back to the start, so that each input runs at the
// same time of day and a crash reproduces from its input alone.  Clears the
// captured log lines.
void settle(double seconds = 0);

// A person answers every alert and sheet left up (the first button of each),
// so none of them piles up on the window.
void answerAlerts();

// An oracle that failed: prints what and aborts, which libFuzzer reports as a
// crash with the input that caused it.
[[noreturn]] void fail(const char* what);
inline void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzzsupport
