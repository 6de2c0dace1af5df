#include "kit/foundation/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>
#include <utility>

#include "kit/foundation/Environment.h"
#include "kit/foundation/Text.h"

namespace kit::log {

namespace {

constexpr const char* kRedacted = "<redacted>";
// The capture keeps the most recent lines only, so a long run stays small:
// so many lines, of so many bytes in all (a longer line is kept cut).
constexpr std::size_t kCaptureLimit = 10000;
constexpr std::size_t kCaptureBytes = std::size_t(4) << 20;

struct LogState {
    std::mutex mu;
    std::deque<std::string> captured;
    std::size_t capturedBytes = 0;
    std::vector<std::string> secrets;  // longest first, so a longer secret is never half-replaced
    bool quiet = false;
};
LogState& state() { return Environment::current().get<LogState>(); }

std::string scrub(std::string s) {
    auto& st = state();
    std::lock_guard<std::mutex> lock(st.mu);
    for (const auto& secret : st.secrets) s = text::replaceAll(std::move(s), secret, kRedacted);
    return s;
}

// The text's first bytes, no more than maxBytes, never half a character.
std::string bytesPrefix(std::string s, std::size_t maxBytes) {
    if (s.size() <= maxBytes) return s;
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    s.resize(end);
    return s;
}

std::string describe(const Value& v) {
    if (v.isArray()) {
        std::string out = "(";
        for (std::size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + describe(v.at(i));
        return out + ")";
    }
    if (v.isDict()) {
        std::string out = "{";
        bool first = true;
        for (const auto& [k, e] : v.dict_()) {
            out += first ? "" : ", ";
            out += k + " = " + (isSecretKey(k) ? std::string(kRedacted) : describe(e));
            first = false;
        }
        return out + "}";
    }
    return v.description();
}

}  // namespace

void line(const std::string& text) {
    std::string clean = scrub(text);
    auto& st = state();
    std::lock_guard<std::mutex> lock(st.mu);
    if (!st.quiet) std::fprintf(stderr, "%s\n", clean.c_str());
    st.captured.push_back(bytesPrefix(std::move(clean), kCaptureBytes));
    st.capturedBytes += st.captured.back().size();
    while (st.captured.size() > kCaptureLimit || st.capturedBytes > kCaptureBytes) {
        st.capturedBytes -= st.captured.front().size();
        st.captured.pop_front();
    }
}

void printf(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = text::vformat(fmt, args);
    va_end(args);
    line(out);
}

std::string redacted(const Value& v) { return scrub(describe(v)); }

void registerSecret(const std::string& secret) {
    if (secret.empty()) return;
    auto& st = state();
    std::lock_guard<std::mutex> lock(st.mu);
    if (std::find(st.secrets.begin(), st.secrets.end(), secret) != st.secrets.end()) return;
    st.secrets.push_back(secret);
    std::stable_sort(st.secrets.begin(), st.secrets.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

bool isSecretKey(const std::string& key) {
    std::string lower = text::toLower(key);
    // Personal data too: device identifiers ("imei", "imsi", the push client
    // id), where a person is, their birthday, age and address, and what
    // they are called.
    for (const char* word : {"password", "passwd", "pwd", "token", "salt", "sign", "pkey", "secret", "key", "phone",
                             "mobile", "imei", "imsi", "pushcid", "coordinate", "latitude", "longitude", "birth",
                             "address", "nickname", "realname", "truename", "username"}) {
        if (lower.find(word) != std::string::npos) return true;
    }
    // Short names that are parts of other words: whole keys only.
    for (const char* whole : {"lat", "lng", "lon", "age", "addr", "nick"}) {
        if (lower == whole) return true;
    }
    return false;
}

std::vector<std::string> captured() {
    auto& st = state();
    std::lock_guard<std::mutex> lock(st.mu);
    return {st.captured.begin(), st.captured.end()};
}

void clearCaptured() {
    auto& st = state();
    std::lock_guard<std::mutex> lock(st.mu);
    st.captured.clear();
    st.capturedBytes = 0;
}

void setQuiet(bool quiet) {
    auto& st = state();
    std::lock_guard<std::mutex> lock(st.mu);
    st.quiet = quiet;
}

}  // namespace kit::log
