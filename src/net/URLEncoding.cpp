/*
 * Wraps the kit's text helpers for URL escaping and reads comma-separated pairs into a dictionary
 * of texts.
 */
#include "src/net/URLEncoding.h"

#include "kit/foundation/Text.h"

namespace client {

std::string URLEncoding::URLEncodedString(std::string_view text) { return kit::text::urlEncode(text); }

std::string URLEncoding::URLDecodedString(std::string_view text) {
    // The plus signs must go before decoding, so that an escaped one survives: "a+b%2Bc" gives "a
    // b+c".
    return kit::text::urlDecode(kit::text::replaceAll(std::string(text), "+", "%20"));
}

kit::Value URLEncoding::PareseDic(std::string_view text) {
    kit::Value dict = kit::Value::dict();
    for (const auto& pair : kit::text::split(text, ",")) {
        auto eq = pair.find('=');
        if (eq == std::string::npos) continue;
        // Cut at the first "=", so "a=b=c" stores "b=c" under "a".
        dict[pair.substr(0, eq)] = pair.substr(eq + 1);
    }
    return dict;
}

}  // namespace client
