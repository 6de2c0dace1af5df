#include "kit/foundation/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>

#include "kit/foundation/Text.h"

namespace kit::log {

namespace {

constexpr const char* kRedacted = "<redacted>";
// The capture keeps the most recent lines only, so a long run stays small.
constexpr std::size_t kCaptureLimit = 10000;

std::mutex gMu;
std::deque<std::string> gCaptured;
std::vector<std::string> gSecrets;  // longest first, so a longer secret is never half-replaced
bool gQuiet = false;

std::string scrub(std::string s) {
    std::lock_guard<std::mutex> lock(gMu);
    for (const auto& secret : gSecrets) s = text::replaceAll(std::move(s), secret, kRedacted);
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
    std::lock_guard<std::mutex> lock(gMu);
    gCaptured.push_back(clean);
    if (gCaptured.size() > kCaptureLimit) gCaptured.pop_front();
    if (!gQuiet) std::fprintf(stderr, "%s\n", clean.c_str());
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
    std::lock_guard<std::mutex> lock(gMu);
    if (std::find(gSecrets.begin(), gSecrets.end(), secret) != gSecrets.end()) return;
    gSecrets.push_back(secret);
    std::stable_sort(gSecrets.begin(), gSecrets.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

bool isSecretKey(const std::string& key) {
    std::string lower = text::toLower(key);
    for (const char* word : {"password", "passwd", "pwd", "token", "salt", "sign", "pkey", "secret", "key", "phone",
                             "mobile"}) {
        if (lower.find(word) != std::string::npos) return true;
    }
    return false;
}

std::vector<std::string> captured() {
    std::lock_guard<std::mutex> lock(gMu);
    return {gCaptured.begin(), gCaptured.end()};
}

void clearCaptured() {
    std::lock_guard<std::mutex> lock(gMu);
    gCaptured.clear();
}

void setQuiet(bool quiet) {
    std::lock_guard<std::mutex> lock(gMu);
    gQuiet = quiet;
}

}  // namespace kit::log
