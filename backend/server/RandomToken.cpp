/*
 * Draws 16 bytes from OpenSSL and writes each as two digits, high half first: 0x3f becomes "3f".
 */
#include "backend/server/RandomToken.h"

#include <openssl/rand.h>

namespace backend {

std::string randomToken() {
    unsigned char raw[16];
    // A failed draw gives an empty text, which isRandomToken() refuses.
    if (RAND_bytes(raw, sizeof raw) != 1) return {};
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : raw) {
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

bool isRandomToken(const std::string& text) {
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace backend
