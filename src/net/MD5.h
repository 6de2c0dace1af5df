#pragma once
// MD5 digests written in hexadecimal: request signatures, password digests
// and the web-editor login check.

#include <string>
#include <string_view>

namespace client {

class MD5 {
public:
    // 32 lower-case hexadecimal digits of MD5 over the text's UTF-8 bytes.
    static std::string md5(std::string_view text);
    // Upper-case MD5 of the text, the current Unix time and the salt of the
    // settings file ("digest.uci_salt").
    static std::string uciDencryptionMD5(std::string_view text);
};

}  // namespace client
