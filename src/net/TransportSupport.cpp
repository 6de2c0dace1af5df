/*
 * Carries a request from its form to its outcome. send() gives the body of a reply to onBody and
 * routes a failed exchange to reportFailure, which also tells the user through the HUD. The other
 * two reports reach the failure block alone: reportUnusable at once, reportNotSent on a later loop
 * turn. An empty failure block is accepted throughout.
 */
#include "src/net/TransportSupport.h"

#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/ProgressHUD.h"

namespace client::transport {

namespace {

const char* kindName(kit::HttpError::Kind kind) {
    switch (kind) {
        case kit::HttpError::Kind::None: return "none";
        case kit::HttpError::Kind::TimedOut: return "timed out";
        case kit::HttpError::Kind::CannotConnect: return "cannot connect";
        case kit::HttpError::Kind::BadStatus: return "bad status";
        case kit::HttpError::Kind::Cancelled: return "cancelled";
        case kit::HttpError::Kind::TooLarge: return "too large";
        case kit::HttpError::Kind::Other: return "other";
    }
    // Reached when the value matches none of the enumerators.
    return "other";
}

}  // namespace

kit::HttpError clientError(const std::string& description) {
    return kit::HttpError{kit::HttpError::Kind::Other, 0, description};
}

void reportFailure(const kit::HttpError& error, const Failure& failure) {
    // The block runs before the HUD call, so the error message comes after whatever the block
    // itself shows.
    if (failure) failure(error);
    kit::log::printf("error : {kind = %s; status = %d; description = %s}", kindName(error.kind), error.httpStatus,
                     error.description.c_str());
    kit::ProgressHUD::showErrorWithStatus(error.isTimeout() ? "请求超时" : "网络异常");
}

void reportUnusable(const std::string& description, const Failure& failure) {
    if (failure) failure(clientError(description));
}

void reportNotSent(const std::string& description, const Failure& failure) {
    if (!failure) return;
    // Both values are copied into the lambda because the references may not outlive this call.
    kit::RunLoop::main().post([failure, description] { failure(clientError(description)); });
}

void send(kit::HttpRequest request, Failure failure, std::function<void(std::string body, const Failure&)> onBody,
          const char* failureLog) {
    // The callback owns the failure block and lends it to onBody, which can then report an
    // unusable body to the same caller. failureLog is kept as a bare pointer, so its text must
    // live until the answer; a string literal does.
    kit::HttpClient::send(std::move(request), [failure = std::move(failure), onBody = std::move(onBody), failureLog](
                                                  const kit::HttpResponse* response, const kit::HttpError& error) {
        if (error || !response) {
            if (failureLog) kit::log::line(failureLog);
            // A missing response without an error still needs one to report, so "No reply." is
            // made up for it.
            reportFailure(error ? error : clientError("No reply."), failure);
            return;
        }
        onBody(response->body, failure);
    });
}

kit::HttpRequest formPost(const std::string& url, const kit::Value& form, double timeoutSeconds) {
    kit::HttpRequest request;
    request.method = kit::HttpRequest::Method::Post;
    request.url = url;
    request.timeoutSeconds = timeoutSeconds;
    // Anything but a dictionary, null included, leaves the form empty and the request is still
    // built.
    if (form.isDict()) {
        for (const auto& [name, value] : form.dict_()) request.form.emplace_back(name, value.stringValue());
    }
    return request;
}

}  // namespace client::transport
