#pragma once
// What the signed transports (the back-end services and the traffic-violation
// service) share: the failure path of a request, the errors a caller hears of
// when a reply is unusable or a request could not be sent, and the form.

#include <functional>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/net/HttpClient.h"
#include "kit/net/HttpError.h"
#include "src/net/RequestBlocks.h"

namespace client::transport {

// Descriptions of the client-side errors (kind Other) a failure block gets.
inline constexpr const char* kNotCompressed = "The reply is not compressed data.";
inline constexpr const char* kNotJson = "The reply could not be parsed.";
inline constexpr const char* kUnexpectedStatus = "The reply's status is not a success.";
inline constexpr const char* kServerError = "The server reported an error.";
inline constexpr const char* kNotWritable = "The request parameters cannot be written as JSON.";
inline constexpr const char* kUnknownService = "The request names no known service.";
inline constexpr const char* kNoImage = "There is no JPEG image to upload.";

kit::HttpError clientError(const std::string& description);

// A transport failure: the failure block, the log line, then the HUD's
// "请求超时" for a time-out and "网络异常" for anything else.
void reportFailure(const kit::HttpError& error, const Failure& failure);

// A reply that arrived but can't be used: the failure block only, so what
// the user sees stays as the reply rules say.
void reportUnusable(const std::string& description, const Failure& failure);

// A request that was never sent: the failure block on the loop's next turn,
// as it would have come had the request gone out.
void reportNotSent(const std::string& description, const Failure& failure);

// Sends the request; the reply's bytes go to `onBody`, a failed exchange to
// reportFailure (after the log line `failureLog`, when given).
void send(kit::HttpRequest request, Failure failure, std::function<void(std::string body, const Failure&)> onBody,
          const char* failureLog = nullptr);

// A URL-encoded form POST of a dictionary of texts and numbers.
kit::HttpRequest formPost(const std::string& url, const kit::Value& form, double timeoutSeconds);

}  // namespace client::transport
