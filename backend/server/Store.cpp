#include "backend/server/Store.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "backend/server/StoreSchema.h"
#include "backend/server/StoreTemplate.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Json.h"

namespace backend {

namespace {

bool plainWord(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Relative paths of plain words joined by "/", ending in ".json"; nothing
// that could climb out of the fixture folder.
bool safeRelativePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part.empty()) return false;
        if (end == path.size()) {
            if (part.size() <= 5 || part.substr(part.size() - 5) != ".json") return false;
            part.resize(part.size() - 5);
        }
        for (char c : part) if (!plainWord(c)) return false;
        start = end + 1;
    }
    return true;
}

// Data and dates have no JSON form: they are kept as {"$data": base64 text}
// and {"$date": seconds}.  A dictionary's key that spells a tag, after any
// number of "$" ("$date", "$$data"), is kept with one "$" more and read with
// one less, so that no dictionary reads back as a date or bytes, and every
// dictionary reads back with the keys it was written with.
constexpr const char* kDataTag = "$data";
constexpr const char* kDateTag = "$date";

bool spellsTag(std::string_view key) {
    const std::size_t dollars = key.find_first_not_of('$');
    if (dollars == 0 || dollars == std::string_view::npos) return false;
    const std::string_view word = key.substr(dollars);
    return word == "date" || word == "data";
}

// Whether a value has no JSON form of its own: data, a date, or a key that spells a tag.
bool holdsTagged(const kit::Value& v) {
    if (v.isData() || v.isDate()) return true;
    if (v.isArray()) {
        for (const auto& e : v.arr()) if (holdsTagged(e)) return true;
    } else if (v.isDict()) {
        for (const auto& [k, e] : v.dict_()) if (spellsTag(k) || holdsTagged(e)) return true;
    }
    return false;
}

kit::Value tagged(const kit::Value& v) {
    if (v.isData()) {
        const auto& bytes = v.data();
        return kit::Value{{kDataTag, kit::digest::base64Encode(std::string_view(
                                         reinterpret_cast<const char*>(bytes.data()), bytes.size()))}};
    }
    if (v.isDate()) return kit::Value{{kDateTag, v.date().seconds}};
    if (v.isArray()) {
        kit::Value out = kit::Value::array();
        for (const auto& e : v.arr()) out.push(tagged(e));
        return out;
    }
    if (v.isDict()) {
        kit::Value out = kit::Value::dict();
        for (const auto& [k, e] : v.dict_()) out[spellsTag(k) ? "$" + k : k] = tagged(e);
        return out;
    }
    return v;
}

// Keys spelling a tag are read with one "$" less, unless the text was
// written before they were escaped (KeyForm::Verbatim).
enum class KeyForm { Escaped, Verbatim };

void untag(kit::Value& v, KeyForm form) {
    if (v.isArray()) {
        for (std::size_t i = 0; i < v.size(); ++i) untag(v.at(i), form);
    } else if (v.isDict()) {
        if (v.size() == 1 && v.has(kDataTag) && v[kDataTag].isString()) {
            const std::string bytes = kit::digest::base64Decode(std::as_const(v)[kDataTag].str());
            v = kit::Value(kit::Bytes(bytes.begin(), bytes.end()));
            return;
        }
        if (v.size() == 1 && v.has(kDateTag) && v[kDateTag].isNumber()) {
            v = kit::Value(kit::Date{std::as_const(v)[kDateTag].doubleValue()});
            return;
        }
        bool escaped = false;
        for (auto& [k, e] : v.dict_()) {
            untag(e, form);
            escaped = escaped || (form == KeyForm::Escaped && k.size() > 1 && k[1] == '$' && spellsTag(k));
        }
        if (!escaped) return;
        kit::Value out = kit::Value::dict();
        for (auto& [k, e] : v.dict_()) {
            out[k.size() > 1 && k[1] == '$' && spellsTag(k) ? k.substr(1) : k] = std::move(e);
        }
        v = std::move(out);
    }
}

// A document body as a value; nothing for text that is not JSON.
std::optional<kit::Value> parsedBody(const std::string& text, KeyForm form = KeyForm::Escaped) {
    auto v = kit::json::parse(text);
    // Tags are looked for only where the text can hold one: written by the
    // store, a tag (or a key spelling one) is "$..." as it is; a fixture's
    // text may spell one with escapes.
    if (v && (text.find("\"$") != std::string::npos || text.find("\\u") != std::string::npos)) untag(*v, form);
    return v;
}

// What a file at path is, from its first bytes.
enum class FileKind { Missing, Empty, Sqlite, Foreign };

FileKind kindOf(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return FileKind::Missing;
    if (std::filesystem::file_size(path, ec) == 0 && !ec) return FileKind::Empty;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return FileKind::Foreign;
    char head[16] = {};
    const std::size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    static const char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    return n == sizeof head && std::equal(head, head + 16, kMagic) ? FileKind::Sqlite : FileKind::Foreign;
}

}  // namespace

Store::Store(std::string fixturesDir, std::string databasePath) : dir_(std::move(fixturesDir)) {
    if (databasePath.empty()) {
        ownFolder_ = std::make_unique<kit::TemporaryFolder>("vantrel-standin-");
        if (!ownFolder_->path().empty()) {
            databasePath = ownFolder_->path() + "/store.sqlite";
        } else {
            ownFolder_.reset();
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(databasePath).parent_path(), ec);
    // A file that cannot be used stays as it is; a database beside it, made
    // from the fixtures (or kept from an earlier run), holds the state.
    const std::string given = databasePath;
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string candidate = given;
        if (attempt > 0) candidate += ".fresh" + (attempt > 1 ? std::to_string(attempt) : std::string());
        if (openAt(candidate)) {
            if (candidate != given) {
                note_ = "stand-in store: " + given + " is damaged or not a store of this stand-in; left as it is, " +
                        "the state is kept in " + candidate;
                std::fprintf(stderr, "%s\n", note_.c_str());
            }
            break;
        }
    }
    folder_ = std::filesystem::path(path_).parent_path().string();
}

Store::~Store() {
    db_.rollback();
    db_.close();
    // A folder of its own goes with it.
    ownFolder_.reset();
}

bool Store::openAt(const std::string& path) {
    const FileKind kind = kindOf(path);
    if (kind == FileKind::Foreign) return false;
    const bool durable = !ownFolder_;
    if (kind == FileKind::Sqlite) {
        if (!db_.open(path, durable)) return false;
        auto check = db_.one("PRAGMA quick_check");
        if (!check || check->stringValue() != "ok" || !StoreSchema::isOurs(db_) || !StoreSchema::upgrade(db_)) {
            db_.close();
            return false;
        }
        path_ = path;
        tablesPending_ = StoreSchema::tablesPending(db_);
        return true;
    }
    auto files = seedFiles();
    if (store_template::copyInto(files, path, durable)) {
        if (db_.open(path, durable)) {
            path_ = path;
            tablesPending_ = StoreSchema::tablesPending(db_);
            return true;
        }
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    if (!db_.open(path, durable)) return false;
    path_ = path;
    // Taken before the files' texts are moved into the store.
    std::optional<std::string> templateKey = store_template::keyToKeep(files);
    if (!seedFresh(std::move(files))) {
        db_.close();
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return false;
    }
    tablesPending_ = true;
    // A template is copied whole, its tables made.
    if (templateKey) {
        seedTables();
        if (!tablesPending_) store_template::keep(std::move(*templateKey), path);
    }
    return true;
}

std::map<std::string, std::string> Store::seedFiles() const {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ + "/store", ec)) {
        const std::string name = entry.path().stem().string();
        if (entry.path().extension() != ".json" || !safeRelativePath("store/" + name + ".json")) continue;
        if (auto bytes = kit::file::read(entry.path().string())) files.emplace(name, std::move(*bytes));
    }
    return files;
}

bool Store::seedFresh(std::map<std::string, std::string> files) {
    if (!db_.begin()) return false;
    bool ok = StoreSchema::create(db_);
    // The collections as the fixture files hold them, each kept as a
    // document in the file's own text: parsed when first read, as every
    // stored document is, so a start pays only for what it reads.  A file
    // that is not JSON reads as absent (stored()).  The users' tables are
    // made from theirs when first asked for (seedTables()).
    for (auto& [name, bytes] : files) {
        // The text is moved in, not copied: an initializer list would copy it.
        std::vector<kit::Value> row(2);
        row[0] = kit::Value(name);
        row[1] = kit::Value(std::move(bytes));
        ok = ok && db_.run("INSERT OR REPLACE INTO documents(name, body) VALUES(?, ?)", row);
    }
    ok = ok && StoreSchema::markTablesPending(db_);
    if (!ok) {
        db_.rollback();
        return false;
    }
    return db_.commit();
}

void Store::seedTables() {
    if (!tablesPending_ || !db_.isOpen()) return;
    tablesPending_ = false;
    // In a transaction under way, the tables are part of it (a savepoint,
    // so that a failure leaves none of them); else a transaction of their own.
    const bool own = !db_.inTransaction();
    bool ok = own ? db_.begin() : db_.run("SAVEPOINT seed_tables");
    ok = ok && StoreSchema::seed(db_);
    if (own) {
        ok = ok && db_.commit();
        if (!ok) db_.rollback();
    } else {
        if (!ok) db_.run("ROLLBACK TO seed_tables");
        db_.run("RELEASE seed_tables");
        tablesSeededNow_ = tablesSeededNow_ || ok;
    }
    if (!ok) tablesPending_ = true;
}

bool Store::transact(const std::function<bool()>& work) {
    if (!db_.isOpen()) return false;
    finish(false);
    ensureTransaction();
    bool keep = false;
    try {
        keep = work();
    } catch (...) {
        finish(false);
        throw;
    }
    return finish(keep) && keep;
}

void Store::ensureTransaction() {
    if (!db_.inTransaction()) db_.begin();
}

bool Store::finish(bool keep) {
    bool ok = true;
    std::map<std::string, kit::Value> written;
    if (keep && db_.inTransaction()) {
        for (auto& [name, open] : open_) {
            if (open.stored) {
                auto k = kept_.find(name);
                if (k != kept_.end() && k->second == open.value) continue;
            }
            // Stored text is what a later read (or a restart) sees: the kept
            // form becomes that text read back, once it is committed.
            kept_.erase(name);
            quoted_.erase(name);
            // A document that cannot be written as JSON, or whose text does
            // not read back, fails the whole request: what was stored stays.
            auto body = encode(open.value);
            auto back = body ? parsedBody(*body) : std::nullopt;
            ok = ok && back && db_.run("INSERT OR REPLACE INTO documents(name, body) VALUES(?, ?)", {name, *body});
            if (!ok) break;
            written.emplace(name, std::move(*back));
        }
        ok = ok && db_.commit();
        if (ok) {
            for (auto& [name, value] : written) kept_.insert_or_assign(name, std::move(value));
        }
    }
    if (!ok || !keep) {
        db_.rollback();
        // The tables made in it are gone with it.
        if (tablesSeededNow_) tablesPending_ = true;
    }
    tablesSeededNow_ = false;
    open_.clear();
    // A bound on what is kept, only between transactions (read() hands out
    // the kept forms): past it, everything is read afresh once more.
    constexpr std::size_t kMostKept = 256;
    if (kept_.size() > kMostKept) {
        kept_.clear();
        quoted_.clear();
    }
    return ok;
}

const kit::Value* Store::stored(const std::string& name) {
    // The documents the users' tables are made from are read (or found
    // gone) as they are once the tables are made.
    if (tablesPending_ && StoreSchema::seedsFrom(name)) seedTables();
    if (auto k = kept_.find(name); k != kept_.end()) return &k->second;
    auto body = db_.one("SELECT body FROM documents WHERE name = ?", {name});
    if (!body) return nullptr;
    auto value = parsedBody(body->stringValue());
    if (!value) return nullptr;
    return &kept_.emplace(name, std::move(*value)).first->second;
}

kit::Value& Store::at(const std::string& name, const std::function<kit::Value()>& seed) {
    auto it = open_.find(name);
    if (it != open_.end()) return it->second.value;
    ensureTransaction();
    Open open;
    if (const kit::Value* kept = stored(name)) {
        open.value = *kept;
        open.stored = true;
    } else {
        open.value = seed ? seed() : kit::Value::dict();
    }
    return open_.emplace(name, std::move(open)).first->second.value;
}

QuotedRecords* Store::quotedRecords(const std::string& name) {
    if (open_.count(name) != 0 || kept_.count(name) == 0) return nullptr;
    std::unique_ptr<QuotedRecords>& quoted = quoted_[name];
    if (!quoted) quoted = std::make_unique<QuotedRecords>();
    return quoted.get();
}

const kit::Value& Store::read(const std::string& name) {
    if (auto it = open_.find(name); it != open_.end()) return it->second.value;
    ensureTransaction();
    const kit::Value* kept = stored(name);
    return kept ? *kept : noDocument_;
}

bool Store::has(const std::string& name) {
    if (open_.count(name)) return true;
    ensureTransaction();
    return stored(name) != nullptr;
}

std::optional<std::string> Store::encode(const kit::Value& v) {
    // A key spelling a tag shows in the text as a quote and a "$".
    auto text = kit::json::write(v, false);
    if (text && text->find("\"$") == std::string::npos) return text;
    if (holdsTagged(v)) return kit::json::write(tagged(v), false);
    return text;
}

kit::Value Store::decode(const std::string& text) {
    auto v = parsedBody(text);
    return v ? std::move(*v) : kit::Value::dict();
}

kit::Value Store::decodeUnescaped(const std::string& text) {
    auto v = parsedBody(text, KeyForm::Verbatim);
    return v ? std::move(*v) : kit::Value::dict();
}

std::optional<kit::Value> Store::file(const std::string& relativePath) const {
    if (!safeRelativePath(relativePath)) return std::nullopt;
    auto bytes = kit::file::read(dir_ + "/" + relativePath);
    if (!bytes) return std::nullopt;
    return kit::json::parse(*bytes);
}

std::optional<kit::Value> Store::fixture(const std::string& prefix, std::int64_t funid,
                                         std::optional<std::int64_t> opType) const {
    std::string base = prefix + "/" + std::to_string(funid);
    std::optional<kit::Value> v;
    if (opType) v = file(base + "-op" + std::to_string(*opType) + ".json");
    if (!v) v = file(base + ".json");
    if (v && !v->isDict()) return std::nullopt;
    return v;
}

}  // namespace backend
