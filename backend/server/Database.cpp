/*
 * Keeps one SQLite connection and runs the store's statements on it. Calls to run(), rows() and
 * one() all end in step(), which takes a prepared statement from the cache, binds the parameters,
 * steps to the end and resets it for the next use. Only script() goes round the cache. Failures
 * leave their message in error_, which a later success does not clear, so it means something only
 * right after a failed call.
 */
#include "backend/server/Database.h"

#include <sqlite3.h>

namespace backend {

Database::~Database() { close(); }

// Statements are finalized before the handle closes, since sqlite3_close_v2 keeps a connection
// alive while any remain. Calling it twice does no harm.
void Database::close() {
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    statements_.clear();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool Database::open(const std::string& path, bool durable, std::string* error) {
    close();
    const bool memory = path.empty();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(memory ? ":memory:" : path.c_str(), &db_, flags, nullptr);
    // The reason is already copied into a string, so close() can free the handle that SQLite's
    // message came from.
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        close();
        return false;
    };
    if (rc != SQLITE_OK) return fail(db_ ? sqlite3_errmsg(db_) : "cannot open");
    sqlite3_busy_timeout(db_, 5000);
    if (!memory) {
        // Reading the journal mode reads the file's header: a file that is not
        // a database fails here, before anything is written to it.
        auto mode = one("PRAGMA journal_mode=WAL");
        if (!mode || mode->stringValue() != "wal") return fail(error_.empty() ? "cannot use a WAL journal" : error_);
        // Each commit reaches the journal on disk; a killed process loses
        // nothing committed.
        if (!run(durable ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=OFF")) return fail(error_);
    }
    return true;
}

// The result belongs to the cache and is valid until close(). The key is the exact text: values
// written into the SQL instead of bound would add an entry each time.
sqlite3_stmt* Database::prepared(const std::string& sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        error_ = sqlite3_errmsg(db_);
        return nullptr;
    }
    statements_.emplace(sql, stmt);
    return stmt;
}

bool Database::step(const std::string& sql, const std::vector<kit::Value>& params, std::vector<Row>* out) {
    if (!db_) {
        error_ = "no database";
        return false;
    }
    sqlite3_stmt* stmt = prepared(sql);
    if (!stmt) return false;
    for (std::size_t i = 0; i < params.size(); ++i) {
        const kit::Value& p = params[i];
        // SQLite numbers parameters from 1, so params[0] fills the first "?".
        const int at = int(i + 1);
        switch (p.type()) {
            case kit::Value::Type::Null: sqlite3_bind_null(stmt, at); break;
            case kit::Value::Type::Bool:
            case kit::Value::Type::Int: sqlite3_bind_int64(stmt, at, p.integerValue()); break;
            case kit::Value::Type::Real: sqlite3_bind_double(stmt, at, p.doubleValue()); break;
            // Texts and data are bound where they lie: the parameters outlive
            // the statement's run, and their bindings are cleared after it.
            case kit::Value::Type::Data:
                sqlite3_bind_blob64(stmt, at, p.data().data(), p.data().size(), SQLITE_STATIC);
                break;
            case kit::Value::Type::String:
                sqlite3_bind_text64(stmt, at, p.str().data(), p.str().size(), SQLITE_STATIC, SQLITE_UTF8);
                break;
            // Other kinds are bound as their text. That string dies with this block, before the
            // statement runs, so SQLite must take its own copy (SQLITE_TRANSIENT).
            default: {
                const std::string text = p.stringValue();
                sqlite3_bind_text64(stmt, at, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            }
        }
    }
    bool ok = true;
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) {
            error_ = sqlite3_errmsg(db_);
            ok = false;
            break;
        }
        if (!out) continue;
        Row row;
        const int n = sqlite3_column_count(stmt);
        row.reserve(std::size_t(n));
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER: row.emplace_back(std::int64_t(sqlite3_column_int64(stmt, c))); break;
                case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(stmt, c)); break;
                case SQLITE_TEXT: {
                    // The length comes from SQLite, not from a terminator, so zero bytes inside a
                    // text survive.
                    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                    row.emplace_back(std::string(t, std::size_t(sqlite3_column_bytes(stmt, c))));
                    break;
                }
                case SQLITE_BLOB: {
                    // An empty blob comes as a null pointer with 0 bytes, which makes an empty
                    // range.
                    const auto* b = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, c));
                    row.emplace_back(kit::Bytes(b, b + sqlite3_column_bytes(stmt, c)));
                    break;
                }
                default: row.emplace_back(); break;
            }
        }
        out->push_back(std::move(row));
    }
    // Done after failures too: an unreset statement could hold its read open, and the bindings
    // would still point into the caller's parameters.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return ok;
}

bool Database::run(const std::string& sql, const std::vector<kit::Value>& params) {
    return step(sql, params, nullptr);
}

// Rows read before a failing step are dropped, so a partial result is never returned.
std::vector<Database::Row> Database::rows(const std::string& sql, const std::vector<kit::Value>& params) {
    std::vector<Row> out;
    if (!step(sql, params, &out)) out.clear();
    return out;
}

// Every row is fetched before the first is picked, so the query should be narrow. A NULL column
// gives a null value, not nullopt.
std::optional<kit::Value> Database::one(const std::string& sql, const std::vector<kit::Value>& params) {
    auto r = rows(sql, params);
    if (r.empty() || r.front().empty()) return std::nullopt;
    return std::move(r.front().front());
}

// Stops at the first statement that fails; earlier ones stay applied unless a transaction
// surrounds them.
bool Database::script(const std::string& sql) {
    if (!db_) return false;
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        error_ = message ? message : "failed";
        sqlite3_free(message);
        return false;
    }
    return true;
}

std::int64_t Database::changes() const { return db_ ? sqlite3_changes64(db_) : 0; }

std::int64_t Database::totalChanges() const { return db_ ? sqlite3_total_changes64(db_) : 0; }

// IMMEDIATE takes the write lock here, so waiting for another writer happens before any work is
// done.
bool Database::begin() { return run("BEGIN IMMEDIATE"); }

bool Database::commit() { return run("COMMIT"); }

// SQLite ends the transaction itself after some errors; the check avoids a second, failing
// ROLLBACK.
void Database::rollback() {
    if (inTransaction()) run("ROLLBACK");
}

bool Database::inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

}  // namespace backend
