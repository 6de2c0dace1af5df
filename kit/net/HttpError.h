#pragma once
// What went wrong with an HTTP exchange, by kind rather than by message text.

#include <string>

namespace kit {

struct HttpError {
    enum class Kind {
        None,           // no error
        TimedOut,       // the request's time-out passed on the clock
        CannotConnect,  // refused, unreachable, name not found
        BadStatus,      // an HTTP status outside 200..299
        Cancelled,
        TooLarge,       // the reply passed the request's size limit
        Other,
    };
    Kind kind = Kind::None;
    int httpStatus = 0;       // for BadStatus
    std::string description;  // "The request timed out." for TimedOut

    explicit operator bool() const { return kind != Kind::None; }
    bool isTimeout() const { return kind == Kind::TimedOut; }
};

}  // namespace kit
