// The object-storage service: an upload is a multipart POST of "key",
// "token" and the file, accepted only with an upload token that the account
// service handed to a signed-in user, whose upload it then is; the reply
// names the key and the content hash.  A file may be at most
// "storage.max_file_bytes" long and a user may keep at most
// "storage.max_user_bytes" in all (413 past either; nothing is kept).
//
// An object belongs to its bytes: the key's last part is the MD5 of the
// bytes ("post/<md5>", an extension allowed), so an upload can only ever
// store the bytes its key already names and never replaces another's
// object.  Only pictures and clips are kept (their bytes must be what their
// type says), in the server's objects folder, one file per hash, and they
// are served from that file with the type their bytes have.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "backend/server/Registry.h"
#include "backend/server/handlers/UploadRecords.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/FileIO.h"

namespace backend {
namespace {

constexpr const char* kUploadPath = "/storage/upload";
constexpr const char* kPublicPath = "/storage/files/";

HttpReply failure(const char* message, int status) {
    return HttpReply::json(kit::Value{{"error", message}}, status);
}

bool isHex32(std::string_view s) {
    return s.size() == 32 && s.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

bool isWord(std::string_view s) {
    return !s.empty() && s.size() <= 32 &&
           s.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-") == std::string_view::npos;
}

// The hash a key names: "<folder>/<md5>" or "<folder>/<md5>.<ext>".
std::optional<std::string> hashOfKey(std::string_view key) {
    const auto slash = key.find('/');
    if (slash == std::string_view::npos || !isWord(key.substr(0, slash))) return std::nullopt;
    std::string_view name = key.substr(slash + 1);
    const auto dot = name.find('.');
    if (dot != std::string_view::npos) {
        if (!isWord(name.substr(dot + 1))) return std::nullopt;
        name = name.substr(0, dot);
    }
    if (!isHex32(name)) return std::nullopt;
    return std::string(name);
}

// The picture or clip type the bytes are, from their first bytes.
std::optional<std::string> mediaTypeOf(std::string_view b) {
    auto starts = [&](std::string_view magic, std::size_t at = 0) { return b.size() >= at + magic.size() && b.substr(at, magic.size()) == magic; };
    if (starts("\xFF\xD8\xFF")) return "image/jpeg";
    if (starts("\x89PNG\r\n\x1A\n")) return "image/png";
    if (starts("GIF87a") || starts("GIF89a")) return "image/gif";
    if (starts("RIFF") && starts("WEBP", 8)) return "image/webp";
    if (starts("ftyp", 4)) return "video/mp4";
    if (starts("FLV\x01")) return "video/x-flv";
    if (starts("#!AMR\n")) return "audio/amr";
    return std::nullopt;
}

HttpReply upload(RouteCall& call) {
    const std::string owner = UploadRecords::ownerOfToken(call.store, call.http.formValue("token"));
    if (owner.empty()) return failure("bad token", 401);
    const std::string key = call.http.formValue("key");
    if (key.empty() || !call.http.file) return failure("key or file missing", 400);

    const FilePart& file = *call.http.file;
    const std::string hash = kit::digest::md5Hex(file.bytes);
    const auto named = hashOfKey(key);
    if (!named || *named != hash) return failure("the key does not name these bytes", 400);
    const auto type = mediaTypeOf(file.bytes);
    const std::string declared = file.contentType;
    if (!type || (!declared.empty() && declared != "application/octet-stream" && declared != *type)) {
        return failure("not a picture or clip of its type", 415);
    }
    switch (UploadRecords::keepObject(call.store, call.settings, call.objectsDir, key, owner, file.bytes, *type)) {
    case UploadRecords::Kept::Yes: break;
    case UploadRecords::Kept::FileTooLarge: return failure("the file is too large", 413);
    case UploadRecords::Kept::RoomFull: return failure("the user's room is full", 413);
    case UploadRecords::Kept::Failed: return failure("cannot keep the object", 503);
    }
    return HttpReply::json(kit::Value{{"key", key}, {"hash", hash}});
}

HttpReply download(RouteCall& call) {
    const std::string key = call.http.path.substr(std::string(kPublicPath).size());
    const kit::Value& object = std::as_const(UploadRecords::objects(call.store))[key];
    if (!object.isDict()) return failure("no such key", 404);
    HttpReply reply;
    reply.file = FileSlice{object["file"].stringValue(), 0, std::uint64_t(object["size"].integerValue())};
    reply.contentType = object["type"].stringValue();
    reply.headers.emplace_back("ETag", "\"" + object["hash"].stringValue() + "\"");
    reply.headers.emplace_back("X-Content-Type-Options", "nosniff");
    return reply;
}

const RouteRegistration uploadRoute("POST", kUploadPath, upload);
const RouteRegistration downloadRoute("GET", std::string(kPublicPath) + "*", download);

}  // namespace
}  // namespace backend
