/*
 * Sends bytes to object storage as one multipart POST and turns the HTTP result into a status, an
 * error text and a parsed reply. The progress and reply callbacks share the last reported
 * fraction, so the reply knows whether the final step to 1 is still owed. Both addresses are read
 * from the settings at each call.
 */
#include "kit/services/ObjectStorageClient.h"

#include <memory>

#include "kit/foundation/Digest.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/Settings.h"
#include "kit/net/HttpClient.h"

namespace kit {

void ObjectStorageClient::upload(std::string bytes, const std::string& key, const std::string& token,
                                 Progress progress, Completion completion) {
    HttpRequest request;
    request.method = HttpRequest::Method::Post;
    request.url = Settings::string("storage.upload_url");
    request.multipart = true;
    request.form = {{"key", key}, {"token", token}};
    request.file = HttpFilePart{"file", key, "application/octet-stream", std::move(bytes)};
    request.timeoutSeconds = 60;

    // The last fraction reported, so that steps only ever rise.
    auto reported = std::make_shared<double>(0.0);
    if (progress) {
        request.onUploadProgress = [progress, key, reported](std::int64_t, std::int64_t sent, std::int64_t total) {
            // Without a known total there is no fraction to report, and the division below needs a
            // positive one.
            if (total <= 0) return;
            double f = double(sent) / double(total);
            if (f > 1) f = 1;
            // Repeats and steps back are dropped: after 50 of 100, a second 50 of 100 gives 0.5
            // again and stays silent.
            if (f <= *reported) return;
            *reported = f;
            progress(key, f);
        };
    }
    HttpClient::send(std::move(request), [key, progress, completion, reported](const HttpResponse* response,
                                                                            const HttpError& error) {
        ObjectStorageInfo info;
        Value reply;
        if (response) {
            info.statusCode = response->status;
            if (auto parsed = json::parse(response->body)) reply = std::move(*parsed);
        }
        // The service's own error text comes first, then the transport's description, then a fixed
        // text, so a failed upload always carries some error.
        if (!info.ok()) {
            info.error = reply["error"].stringValue();
            if (info.error.empty()) info.error = error.description.empty() ? "upload failed" : error.description;
        } else if (progress && *reported < 1) {
            // Every byte has arrived once the service answered.
            *reported = 1;
            progress(key, 1);
        }
        if (completion) completion(info, key, reply);
    });
}

std::string ObjectStorageClient::etag(std::string_view bytes) { return digest::md5Hex(bytes); }

std::string ObjectStorageClient::publicBase() { return Settings::string("storage.public_base"); }

}  // namespace kit
