#pragma once
// The address a listed post gives its clip.

#include <optional>
#include <string>

#include "kit/foundation/Value.h"

namespace backend {

// A clip stored as a path on this server ("voice") is answered with this
// server's address; posts without a clip keep having no "voice" key at all.
kit::Value withClipAddress(kit::Value post, const std::string& hostAndPort);
// The "voice" the post is answered with in place of its own; nothing when
// it keeps its own (or has none).
std::optional<std::string> clipAddress(const kit::Value& post, const std::string& hostAndPort);

}  // namespace backend
