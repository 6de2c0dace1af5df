#include "src/net/MD5.h"

#include <cmath>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/Text.h"

namespace client {

std::string MD5::md5(std::string_view text) {
    // The digest covers the text up to a zero byte, as a C string would.
    return kit::digest::md5Hex(text.substr(0, text.find('\0')));
}

std::string MD5::uciDencryptionMD5(std::string_view text) {
    std::string salt = kit::Settings::string("digest.uci_salt");
    if (!salt.empty()) kit::log::registerSecret(salt);
    std::string joined(text);
    joined += std::to_string(static_cast<long long>(std::floor(kit::Clock::now())));
    joined += salt;
    kit::log::line(joined);
    return kit::text::toUpper(md5(joined));
}

}  // namespace client
