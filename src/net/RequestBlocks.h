#pragma once
// The blocks every request operation takes.

#include <functional>

#include "kit/foundation/Value.h"
#include "kit/net/HttpError.h"

namespace client {

// The parsed reply (payload beside "result") and the reply's top-level "status".
using Success = std::function<void(kit::Value reply, kit::Value status)>;
// The HTTP client's error.  May be empty.
using Failure = std::function<void(const kit::HttpError& error)>;

// What a request does to what the service keeps: a read (a list, a page, a
// refresh), a change (a like, a comment, a follow, a sign-in), or an
// addition that the app makes for each of a person's acts (experience for a
// comment kept).  A change is not sent again while the same change is out;
// an addition always goes, since two acts alike each add their own.
enum class Effect { Reads, Changes, Adds };

}  // namespace client
