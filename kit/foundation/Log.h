#pragma once
// Console logging.  Every line goes to standard error and to a capture that
// tests can read.  Secrets are redacted: dictionary values under keys that
// name passwords, tokens, salts, keys, signatures, phone numbers, device
// identifiers, positions, birthdays, ages, addresses or people's names, and any
// text registered as a secret (the deployment's salts and keys).

#include <string>
#include <vector>

#include "kit/foundation/Value.h"

namespace kit::log {

void line(const std::string& text);
void printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The value's description with secret entries replaced by "<redacted>".
std::string redacted(const Value& v);
// A text that must never appear in a log line (replaced by "<redacted>").
void registerSecret(const std::string& secret);
bool isSecretKey(const std::string& key);

// Captured lines since the last clear (tests).
std::vector<std::string> captured();
void clearCaptured();
// Silences standard error (the capture still records).
void setQuiet(bool quiet);

}  // namespace kit::log
