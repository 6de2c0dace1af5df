#pragma once
// Small helpers the request classes share while building their parameter
// dictionaries.

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/foundation/Value.h"
#include "src/net/RequestBlocks.h"

namespace client {

class RequestParams {
public:
    // Hands the dictionary to the signed transport as every request class does
    // (handle 0, shandle 1) for the service of the given index.
    static void send(Effect effect, int service, std::int64_t funid, kit::Value params, Success success,
                     Failure failure);

    // The array itself, or an empty array for anything else (never null on the wire).
    static kit::Value listOrEmpty(const kit::Value& list);

    // Percent-escapes UTF-8 text the way the service's older clients did:
    // characters that may stand in a URL stay (letters, digits, the marks
    // "-_.!~*'()" and the URL punctuation ";/?:@&=+$,#"); every other byte,
    // the space, "%" and all non-ASCII text among them, becomes %XX.
    static std::string percentEscaped(std::string_view text);

    // Tells the caller, through its failure block on the next turn of the main
    // loop, that a request was not sent because an array argument was missing.
    static void failMissingArray(const Failure& failure, const std::string& operation, const std::string& argument);
};

}  // namespace client
