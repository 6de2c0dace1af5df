// The object-storage service: an upload is a multipart POST of "key",
// "token" and the file, accepted only with the upload token that the
// account service hands out ("storage.token" of the settings); the reply
// names the key and the content hash.  Stored objects live in memory and
// are served back at the public path.

#include <string>

#include "backend/server/Registry.h"
#include "kit/foundation/Digest.h"

namespace backend {
namespace {

constexpr const char* kUploadPath = "/storage/upload";
constexpr const char* kPublicPath = "/storage/files/";

kit::Value& objects(Store& store) {
    return store.at("storage_objects", [] { return kit::Value::dict(); });
}

HttpReply failure(const char* message, int status) {
    return HttpReply::json(kit::Value{{"error", message}}, status);
}

HttpReply upload(RouteCall& call) {
    const std::string expected = call.settings["storage"]["token"].stringValue();
    const std::string token = call.http.formValue("token");
    if (expected.empty() || token != expected) return failure("bad token", 401);
    const std::string key = call.http.formValue("key");
    if (key.empty() || !call.http.file) return failure("key or file missing", 400);

    const FilePart& file = *call.http.file;
    const std::string hash = kit::digest::md5Hex(file.bytes);
    objects(call.store)[key] = kit::Value{
        {"bytes", kit::Bytes(file.bytes.begin(), file.bytes.end())},
        {"type", file.contentType.empty() ? std::string("application/octet-stream") : file.contentType},
        {"hash", hash},
    };
    return HttpReply::json(kit::Value{{"key", key}, {"hash", hash}});
}

HttpReply download(RouteCall& call) {
    const std::string key = call.http.path.substr(std::string(kPublicPath).size());
    const kit::Value& stored = objects(call.store);
    const kit::Value& object = stored[key];
    if (!object.isDict()) return failure("no such key", 404);
    const kit::Bytes& bytes = object["bytes"].data();
    HttpReply reply = HttpReply::text(std::string(bytes.begin(), bytes.end()));
    reply.contentType = object["type"].stringValue();
    reply.headers.emplace_back("ETag", "\"" + object["hash"].stringValue() + "\"");
    return reply;
}

const RouteRegistration uploadRoute("POST", kUploadPath, upload);
const RouteRegistration downloadRoute("GET", std::string(kPublicPath) + "*", download);

}  // namespace
}  // namespace backend
