#pragma once
// What the stand-in back end receives and answers, as plain data that tests
// read back.  No HTTP library types leak out of the server's sources.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/foundation/Value.h"

namespace backend {

class QuotedRecords;

// The file part of a multipart post.
struct FilePart {
    std::string name;         // the part's field name ("icon")
    std::string fileName;     // "userIcon.jpg"
    std::string contentType;  // "image/jpeg"
    std::size_t size = 0;
    std::string bytes;
};

// One request to one of the six services, decoded.
struct ReceivedRequest {
    std::string prefix;       // "vantrel_cardata"
    int serviceIndex = -1;    // position in the settings' service table
    std::int64_t funid = 0;   // query "funid"
    std::string rd;           // query "rd"
    std::string handle;       // form fields as received
    std::string shandle;
    std::string pkey;
    std::string sign;
    bool signValid = false;   // sign == md5(salt + data + salt), lower-case hex
    bool pkeyValid = false;
    std::string dataText;     // the "data" field, the exact bytes received
    kit::Value data;          // parsed "data"; null when it did not parse
    bool dataParsed = false;
    bool multipart = false;
    std::optional<FilePart> file;
    std::vector<std::string> fieldOrder;  // field names in the order received
    // Why the back end answered without a payload: "pkey error", "sign error",
    // "data too deep", "data error", "phead error", "no fixture"; empty when
    // it answered normally.
    std::string rejection;
    // Rows of the store its answer changed (0 for a read).
    std::int64_t changedRows = 0;
    // The answer's text, hashed: the same request answered alike read the same data.
    std::uint64_t answerDigest = 0;

    // "op_type" of the data when it reads as an integer.
    std::optional<std::int64_t> opType() const;
};

// A plain HTTP request to one of the added routes (object storage, the
// traffic-violation service, token exchange, web pages).
struct HttpCall {
    std::string method;  // "GET", "POST", "PUT"
    std::string path;
    std::vector<std::pair<std::string, std::string>> query;    // in order received
    std::vector<std::pair<std::string, std::string>> headers;  // names as sent
    std::string body;                                          // raw, empty for multipart
    std::vector<std::pair<std::string, std::string>> form;     // URL-encoded or multipart fields
    std::optional<FilePart> file;
    bool multipart = false;
    // The answer's status and body, hashed (a file sent from the disk by its place).
    std::uint64_t answerDigest = 0;

    // First value of a query parameter, form field or header (name case-blind).
    std::string queryValue(const std::string& name) const;
    std::string formValue(const std::string& name) const;
    std::string header(const std::string& name) const;
};

// The bytes an entry of the request log holds on to: the texts received
// (bodies, fields, file parts), and for "data" when it was parsed, an upper
// bound of what its values take.
std::size_t recordedBytes(const ReceivedRequest& r);
std::size_t recordedBytes(const HttpCall& c);

// A record a service reply lists as the store keeps it, sent without a
// copy: valid only while the request's transaction lasts.  `changed` holds
// the members sent in place of the record's own, or beside them.
struct KeptRecord {
    const kit::Value* record = nullptr;
    kit::Value changed = kit::Value::dict();
    // The texts of the record's document written once, when the record is
    // the store's kept form (Store::quotedRecords); else none.
    QuotedRecords* quoted = nullptr;
};
// Members of a service reply that list kept records, by key, sent beside
// (and in place of) the members of the reply's value.
using KeptLists = std::map<std::string, std::vector<KeptRecord>>;

// A run of a file's bytes that a reply carries in place of a body: sent
// from the file in pieces, never read whole.
struct FileSlice {
    std::string path;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

struct HttpReply {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // When set, the body is these bytes of the file (a file that cannot be
    // opened then is answered 404).
    std::optional<FileSlice> file;

    static HttpReply json(const kit::Value& v, int status = 200);
    static HttpReply text(std::string body, int status = 200);
};

}  // namespace backend
