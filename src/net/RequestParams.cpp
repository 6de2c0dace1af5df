/*
 * Gives the request classes one way to send, to escape text and to report a missing array. Sending
 * and the missing-array report both end in the caller's blocks, but the latter never reaches the
 * transport.
 */
#include "src/net/RequestParams.h"

#include <cstring>
#include <utility>

#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Text.h"
#include "src/net/CommonUtils.h"

namespace client {

namespace {

bool mayStandInUrl(unsigned char c) {
    static const char* marks = "-_.!~*'();/?:@&=+$,#";
    bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    // Zero is ruled out first because strchr also finds the string's terminator and would accept
    // it as a mark.
    return alnum || (c != 0 && c < 0x80 && std::strchr(marks, c) != nullptr);
}

}  // namespace

void RequestParams::send(Effect effect, int service, std::int64_t funid, kit::Value params, Success success,
                         Failure failure) {
    // The order changes here: funid comes before the two fixed values, and the service index goes
    // last.
    CommonUtils::postWithUrlFunid(effect, funid, 0, 1, std::move(params), service, std::move(success),
                                  std::move(failure));
}

kit::Value RequestParams::listOrEmpty(const kit::Value& list) {
    return list.isArray() ? list : kit::Value::array();
}

std::string RequestParams::percentEscaped(std::string_view text) {
    std::string out;
    // Three bytes per input byte is the worst case, when each one becomes %XX.
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (mayStandInUrl(static_cast<unsigned char>(text[i]))) {
            out += text[i];
        } else {
            // Escaping byte by byte turns "é" (C3 A9) into "%C3%A9".
            out += kit::text::urlEncode(text.substr(i, 1));
        }
    }
    return out;
}

void RequestParams::failMissingArray(const Failure& failure, const std::string& operation,
                                     const std::string& argument) {
    kit::HttpError error;
    error.kind = kit::HttpError::Kind::Other;
    error.description = operation + ": not sent, the " + argument + " array is missing";
    kit::log::line(error.description);
    if (!failure) return;
    // The lambda holds copies, since the caller's references may be gone by the next turn.
    kit::RunLoop::main().post([failure, error] { failure(error); });
}

}  // namespace client
