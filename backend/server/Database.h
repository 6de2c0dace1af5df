#pragma once
// One SQLite database: opened from a file (in WAL mode) or in memory,
// statements run with bound parameters only, and one transaction at a time.
// Not thread-safe: the store that owns it runs under the server's lock.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace backend {

class Database {
public:
    using Row = std::vector<kit::Value>;

    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // A file database (WAL journal) at path, or an in-memory one for an
    // empty path.  Fails with a line saying why; nothing is written to a file
    // that is not already a database this program can use.  A database that
    // is not durable is never synced to disk (one removed when its run ends).
    bool open(const std::string& path, bool durable = true, std::string* error = nullptr);
    bool isOpen() const { return db_ != nullptr; }
    void close();

    // Runs sql with its "?" parameters bound in order (null, integers, reals,
    // texts and data); rows come back as values of the same kinds.  Failure
    // is an error, kept for lastError(), and an empty result.
    bool run(const std::string& sql, const std::vector<kit::Value>& params = {});
    std::vector<Row> rows(const std::string& sql, const std::vector<kit::Value>& params = {});
    // The first column of the first row, or nothing.
    std::optional<kit::Value> one(const std::string& sql, const std::vector<kit::Value>& params = {});
    // Several statements without parameters (a schema).
    bool script(const std::string& sql);
    std::int64_t changes() const;
    // Rows changed since the database was opened.
    std::int64_t totalChanges() const;
    const std::string& lastError() const { return error_; }

    bool begin();
    bool commit();
    void rollback();
    bool inTransaction() const;

private:
    sqlite3_stmt* prepared(const std::string& sql);
    bool step(const std::string& sql, const std::vector<kit::Value>& params, std::vector<Row>* out);

    sqlite3* db_ = nullptr;
    // Statements are prepared once per text; they hold no data.
    std::map<std::string, sqlite3_stmt*> statements_;
    std::string error_;
};

}  // namespace backend
