/*
 * Uploads JPEG data to object storage under a key computed from the data itself, and turns such a
 * key into a public address. The client comes from the current environment, so this class holds no
 * state of its own.
 */
#include "src/session/MyQNUploadManager.h"

#include "kit/foundation/Environment.h"

#include "kit/foundation/UserDefaults.h"

namespace client {

kit::ObjectStorageClient& MyQNUploadManager::shareQNUploadManager() {
    return kit::Environment::current().get<kit::ObjectStorageClient>();
}

std::string MyQNUploadManager::keyForImageData(std::string_view jpeg) {
    return "post/" + kit::ObjectStorageClient::etag(jpeg);
}

std::string MyQNUploadManager::publicAddressForKey(const std::string& key) {
    return kit::ObjectStorageClient::publicBase() + key;
}

std::string MyQNUploadManager::uploadImageData(std::string jpeg, Progress progress, Done done) {
    // Has to come before the upload call, which moves the bytes away.
    const std::string key = keyForImageData(jpeg);
    const std::string token = kit::UserDefaults::standard().stringForKey("QiNiuToken");
    kit::ObjectStorageClient::Progress onProgress;
    // An empty progress callback is left out here instead of being wrapped and called; done is
    // tested when the upload ends.
    if (progress) onProgress = [progress](const std::string&, double fraction) { progress(fraction); };
    shareQNUploadManager().upload(std::move(jpeg), key, token, std::move(onProgress),
                                  [done](const kit::ObjectStorageInfo& info, const std::string& stored,
                                         const kit::Value&) {
                                      if (done) done(info.ok(), stored);
                                  });
    // Worked out from the key alone, so the address says nothing about success; that is reported
    // through done.
    return publicAddressForKey(key);
}

}  // namespace client
