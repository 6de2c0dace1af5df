#pragma once
// The JPEG an avatar or certificate upload carries.

#include <optional>
#include <string>

namespace client {

// The image in the staged file at `path` as JPEG at quality 0.5, or, when
// there is none (or it does not decode), the app image named under the
// user-defaults key "userIcon".  nullopt when neither gives pixels.
std::optional<std::string> jpegDataForUpload(const std::string& path);

}  // namespace client
