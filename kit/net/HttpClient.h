#pragma once
// HTTP over libcurl, pumped by the main RunLoop: a request is started on the
// loop's thread and its completion runs there too.  Time-outs run on
// kit::Clock, so a test can advance the clock past one.  Connections to a
// server that keeps them alive are reused, as are curl's handles.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/net/HttpError.h"

namespace kit {

class HttpSession;

struct HttpFilePart {
    std::string name;         // the part's field name
    std::string fileName;
    std::string contentType;  // "image/jpeg"
    std::string bytes;
};

struct HttpRequest {
    enum class Method { Get, Post };
    Method method = Method::Post;
    std::string url;
    // Form fields.  Sent URL-encoded ("application/x-www-form-urlencoded",
    // UTF-8), or as multipart parts when `multipart` is set; either way in
    // ascending order of field name.
    std::vector<std::pair<std::string, std::string>> form;
    bool multipart = false;
    std::optional<HttpFilePart> file;  // multipart only, after the fields
    // A raw body instead of form fields (with its content type).
    std::optional<std::string> body;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;
    double timeoutSeconds = 15;
    // A reply body larger than this is refused while it arrives (the
    // transfer stops, the error is TooLarge); 0 means no limit.
    std::size_t maxResponseBytes = 0;
    // Off: a 3xx reply comes back as it is (a BadStatus error with the
    // response), for callers that decide on each hop themselves.
    bool followRedirects = true;
    // Upload progress: bytes sent in this step, total sent, total expected.
    std::function<void(std::int64_t, std::int64_t, std::int64_t)> onUploadProgress;
};

struct HttpResponse {
    int status = 0;
    std::string body;  // raw bytes, no content-type check
    std::vector<std::pair<std::string, std::string>> headers;
};

// The response is the transfer's, gone once the completion returns: a
// completion may take its body rather than copy it.
using HttpCompletion = std::function<void(HttpResponse* response, const HttpError& error)>;

class HttpClient {
public:
    // Starts the request; completion runs on the loop's thread with the
    // response (status 200..299) or an error (a status outside that range is
    // a BadStatus error, with the response also given).  Returns an id for
    // cancel() (0 when sent from another thread, which cannot be cancelled).
    static std::uint64_t send(HttpRequest request, HttpCompletion completion);
    // Abandons one request in flight: its completion never runs.
    static void cancel(std::uint64_t id);
    // Requests started and not yet completed.
    static std::size_t inFlight();
    // Whether the status bar's network-activity indicator is on (while requests run).
    static bool networkActivityIndicatorVisible();
    // Abandons every request in flight without calling completions, and lets
    // go of idle handles and kept-alive connections (test tear-down).
    static void cancelAll();

    // The process's session on the main loop, made on first use.
    static HttpSession& session();
    // Destroys the session (process end; never inside a completion); the
    // next request makes a new one.
    static void shutdown();
};

}  // namespace kit
