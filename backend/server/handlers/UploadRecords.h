#pragma once
// What the store knows of the files kept below its folder: one row a file in
// the "uploads" table, named by the store (never by the request), with its
// owner, kind and size, so per-user limits can be read from one place; and
// the upload tokens, each handed to one signed-in user, which tell the
// storage service whose an upload is.  The files themselves are written by
// the upload handlers.

#include <cstdint>
#include <string>

#include "backend/server/Store.h"
#include "kit/foundation/Value.h"

namespace backend {

class UploadRecords {
public:
    // The folder below the store's folder that holds uploads of a kind
    // ("avatar", "post", "voice", "recording"); made when missing.
    static std::string folderFor(Store& store, const std::string& kind);
    static bool keep(Store& store, const std::string& name, const std::string& owner, const std::string& kind,
                     std::int64_t bytes);
    static bool forget(Store& store, const std::string& name);
    // Bytes kept for an owner, over every kind.
    static std::int64_t bytesOf(Store& store, const std::string& owner);
    static bool has(Store& store, const std::string& name);

    enum class Kept { Yes, FileTooLarge, RoomFull, Failed };
    // Keeps `bytes` as the object `key` for `owner`: a file named by the
    // bytes' hash in `dir`, its row here (the kind is the key's first
    // folder), and the storage entry that serves it with `type`.  The file
    // and the user's room are held to "storage.max_file_bytes" and
    // "storage.max_user_bytes"; nothing is kept when either is passed.
    // The same bytes under a key kept already cost nothing; other bytes
    // replace them.
    static Kept keepObject(Store& store, const kit::Value& settings, const std::string& dir, const std::string& key,
                           const std::string& owner, const std::string& bytes, const std::string& type);
    // The storage entries by key: {"file", "type", "hash", "size"}.
    static kit::Value& objects(Store& store);

    // A new token for the user, good for a day; tokens past their day go.
    static std::string issueToken(Store& store, const std::string& uid);
    // The user a token was issued to, while it is good; empty otherwise.
    static std::string ownerOfToken(Store& store, const std::string& token);
};

}  // namespace backend
