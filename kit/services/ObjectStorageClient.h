#pragma once
// The object-storage service's upload client: puts bytes under a key with an
// upload token that the app's server issued, reporting progress, over HTTP
// (a multipart POST of "key", "token" and the file) to the upload address of
// the settings ("storage.upload_url").  Stored objects are read back at the
// public base address ("storage.public_base") followed by the key.

#include <functional>
#include <string>
#include <string_view>

#include "kit/foundation/Value.h"

namespace kit {

struct ObjectStorageInfo {
    int statusCode = 0;  // the HTTP status; 0 when no reply came
    std::string error;   // empty on success
    bool ok() const { return statusCode == 200; }
};

class ObjectStorageClient {
public:
    using Progress = std::function<void(const std::string& key, double fraction)>;
    // response: the service's JSON reply ({"key", "hash"} on success), null
    // when there was none.
    using Completion =
        std::function<void(const ObjectStorageInfo& info, const std::string& key, const Value& response)>;

    // Both callbacks run on the main loop; progress rises to 1 before a
    // successful completion.
    void upload(std::string bytes, const std::string& key, const std::string& token, Progress progress,
                Completion completion);

    // The service's content hash of the bytes, as its replies name it.
    static std::string etag(std::string_view bytes);
    // The settings' public base address ("" when not set).
    static std::string publicBase();
};

}  // namespace kit
