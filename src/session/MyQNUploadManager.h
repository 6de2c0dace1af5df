#pragma once
// The one object-storage upload client of the process, and the convention
// every image uploader follows: JPEG bytes go under "post/" + the storage
// client's content hash, with the upload token kept in the user defaults
// under "QiNiuToken"; only a response status of 200 counts as stored.

#include <functional>
#include <string>
#include <string_view>

#include "kit/services/ObjectStorageClient.h"

namespace client {

class MyQNUploadManager {
public:
    // Created on first use (once, also when first asked from two threads).
    static kit::ObjectStorageClient& shareQNUploadManager();

    // "post/" + content hash: equal images get equal keys.
    static std::string keyForImageData(std::string_view jpeg);
    // The storage service's public base address followed by the key.
    static std::string publicAddressForKey(const std::string& key);

    using Progress = std::function<void(double fraction)>;
    using Done = std::function<void(bool stored, const std::string& key)>;
    // Puts the JPEG bytes under their key with the stored upload token and
    // returns the public address they will have (formed before the upload).
    static std::string uploadImageData(std::string jpeg, Progress progress, Done done);
};

}  // namespace client
