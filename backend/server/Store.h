#pragma once
// The back end's state: one SQLite database (Database.h) kept in a folder of
// its own, seeded once from the fixture folder when it is new, and from then
// on the only source of what the handlers read and change.  The facts that
// screens show as figures live in typed tables (StoreSchema.h); the other
// collections are named documents, read into values for one transaction.
//
// Every request's work is one transaction (transact()): the documents it
// changed are written back and committed when it succeeds, and nothing is
// kept when it is refused.  Documents read stay parsed between transactions
// (the store is their only writer once it is open), so a request that
// changes nothing neither parses nor writes them.  The fixture replies
// themselves are read from the fixture folder.  A fresh store is a copy of
// the process's template of the same fixtures when there is one
// (StoreTemplate.h), else seeded from them; seeding keeps the collections'
// files as their text, parsed when a document is first read, and leaves the
// users' tables to be made from theirs when the tables or those documents
// are first asked for.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "backend/server/Database.h"
#include "backend/server/QuotedRecords.h"
#include "kit/foundation/TemporaryFolder.h"
#include "kit/foundation/Value.h"

namespace backend {

class Store {
public:
    // databasePath: the database file (made with its folder when missing);
    // empty for a temporary folder of the store's own, removed with it.
    explicit Store(std::string fixturesDir, std::string databasePath = {});
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // The folder that holds the database; uploads are kept below it.
    const std::string& folder() const { return folder_; }
    const std::string& databasePath() const { return path_; }
    // One line when the file at the given path could not be used (damaged or
    // not this store's) and a new database beside it holds the state; else empty.
    const std::string& openingNote() const { return note_; }
    bool isOpen() const { return db_.isOpen(); }

    // Runs work as one transaction, kept when it returns true and rolled
    // back (documents and tables alike) when it returns false or throws, or
    // when a document it changed cannot be written and read back whole:
    // false then.
    bool transact(const std::function<bool()>& work);

    // A named document, read from the database on first use in the current
    // transaction, else made by `seed` (an empty dictionary without one) and
    // written with the transaction.  Names are plain words.
    kit::Value& at(const std::string& name, const std::function<kit::Value()>& seed = {});
    // A named document only to read, without the copy at() makes: the
    // transaction's own once it has opened it, else the kept form (an empty
    // dictionary when there is none).  Valid until the transaction ends.
    const kit::Value& read(const std::string& name);
    // The kept form's records with their texts written as JSON once, for
    // replies that list records of what read() hands out; kept with that
    // form until the document changes.  None while the transaction has the
    // document open (its copy goes with the transaction) or none is kept.
    QuotedRecords* quotedRecords(const std::string& name);
    // Whether there is a document to read (one whose text is not JSON reads
    // as absent).
    bool has(const std::string& name);
    // The typed tables, inside the current transaction.  A fresh store's
    // users' tables are made from their seed documents here, the first time
    // they are asked for (StoreSchema::seed), as part of the transaction.
    Database& db() {
        seedTables();
        return db_;
    }
    // Rows changed since the store was opened, without making the users' tables.
    std::int64_t totalChanges() const { return db_.totalChanges(); }

    // The whole reply of an operation: "<prefix>/<funid>-op<op_type>.json",
    // else "<prefix>/<funid>.json".  Nothing when there is no such file or it
    // does not hold a JSON object.
    std::optional<kit::Value> fixture(const std::string& prefix, std::int64_t funid,
                                      std::optional<std::int64_t> opType) const;
    // Any JSON file below the fixture folder, by a relative path of plain words.
    std::optional<kit::Value> file(const std::string& relativePath) const;
    const std::string& fixturesDir() const { return dir_; }

    // Document bodies as kept: JSON, with data and dates in tagged objects
    // ({"$data": base64}, {"$date": seconds}) and a key that spells a tag
    // ("$date", "$$data") with one "$" more, so that every value reads back
    // as written.  A body seeded from a fixture is the file's text as it is.
    // Nothing for a value JSON cannot carry (text that is not UTF-8, say).
    static std::optional<std::string> encode(const kit::Value& v);
    // An empty dictionary for text that is not JSON.
    static kit::Value decode(const std::string& text);
    // A body written before keys spelling a tag were escaped: such keys as they are.
    static kit::Value decodeUnescaped(const std::string& text);

private:
    struct Open {
        kit::Value value;
        bool stored = false;  // read from the database: compared with its kept form at commit
    };
    // The parsed form of a stored document, read from the database when it
    // is not kept; none when there is no such document or its text is not
    // JSON (a fixture file that is not, say).
    const kit::Value* stored(const std::string& name);
    bool openAt(const std::string& path);
    // The fixture files a fresh store is seeded from, by document name.
    std::map<std::string, std::string> seedFiles() const;
    bool seedFresh(std::map<std::string, std::string> files);
    // Makes the users' tables when they are still to be made.
    void seedTables();
    void ensureTransaction();
    bool finish(bool keep);

    std::string dir_;
    std::string path_;
    std::string folder_;
    // The temporary folder of a store given no database file; removed with the store.
    std::unique_ptr<kit::TemporaryFolder> ownFolder_;
    std::string note_;
    Database db_;
    // The users' tables are still to be made from the seed documents.
    bool tablesPending_ = false;
    // They were made in the current transaction: still to be made if it is rolled back.
    bool tablesSeededNow_ = false;
    std::map<std::string, Open> open_;
    // Documents as committed, parsed; a written one is its stored text read
    // back, so it is what a restart would read.
    std::map<std::string, kit::Value> kept_;
    // Of kept documents, dropped with them.
    std::map<std::string, std::unique_ptr<QuotedRecords>> quoted_;
    const kit::Value noDocument_ = kit::Value::dict();
};

}  // namespace backend
