/*
 * Makes the SQLite tables behind a Store, brings older databases up to the present form, and turns
 * the seed documents into rows of the typed tables. Making a store and filling its tables are
 * separate steps, joined by a "tables_pending" row in meta that is set after creation and deleted
 * at the end of seeding. Failures travel as a false result that stops further writes. Apart from
 * the key rewriting, which has its own savepoint, nothing here undoes rows already written, so the
 * caller's transaction has to be rolled back on false.
 */
#include "backend/server/StoreSchema.h"

#include <string>
#include <utility>

#include "backend/server/Store.h"
#include "kit/foundation/Json.h"

namespace backend {

namespace {

// Written to meta by create() and compared whole by isOurs(), so changing it makes existing
// databases no longer count as this store's.
constexpr const char* kSchemaName = "vantrel-standin-store-1";
// The lowest "next_uid" a seeded store can start with: a document giving 10050 yields 10100, one
// giving 10200 yields 10200.
constexpr std::int64_t kFirstAccountUid = 10100;


// A missing row and a body that is not JSON both come back as an empty dictionary, so seed()
// simply finds no entries there.
kit::Value seedDocument(Database& db, const std::string& name) {
    auto body = db.one("SELECT body FROM documents WHERE name = ?", {name});
    return body ? Store::decode(body->stringValue()) : kit::Value::dict();
}

// Adds a seed record's fields to a user's: the users table's columns to
// `fields`, the rest to `extra`, each where it is not there yet.  The counts
// are the follows table's, the uid the row's own.
void takeRecord(const kit::Value& record, kit::Value& fields, kit::Value& extra) {
    for (const auto& [key, value] : record.dict_()) {
        bool column = false;
        for (const char* c : StoreSchema::kUserColumns) column = column || key == c;
        if (column) {
            // The first value taken for a key wins, so the order of calls sets the precedence
            // between two records sharing a target.
            if (!fields.has(key)) fields[key] = value;
        } else if (key != "uid" && key != "followCount" && key != "fansCount") {
            if (!extra.has(key)) extra[key] = value;
        }
    }
}

}  // namespace

// On a known uid every column is replaced, so `fields` and `extra` must hold the whole record, not
// just the changes. The account flag alone is merged: max(1, 0) keeps 1. The conflict clause
// covers uid only; a non-empty phone already held by another uid breaks the users_phone index and
// the statement fails.
bool StoreSchema::writeUser(Database& db, const std::string& uid, const kit::Value& fields, const kit::Value& extra,
                            bool account) {
    // Encoded before any SQL runs, so an `extra` that JSON cannot carry leaves the row untouched.
    auto body = Store::encode(extra);
    return body && db.run(
        "INSERT INTO users(uid, phone, password, nickname, sex, age, comment, icon, third_party_id, account, extra) "
        "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(uid) DO UPDATE SET phone = excluded.phone, "
        "password = excluded.password, nickname = excluded.nickname, sex = excluded.sex, age = excluded.age, "
        "comment = excluded.comment, icon = excluded.icon, third_party_id = excluded.third_party_id, "
        "account = max(users.account, excluded.account), extra = excluded.extra",
        {uid, fields["phone"].stringValue(), fields["password"].stringValue(), fields["nickname"].stringValue(),
         fields["sex"].integerValue(), fields["age"].integerValue(), fields["comment"].stringValue(),
         fields["icon"].stringValue(), fields["third_party_id"].stringValue(), account ? 1 : 0,
         *body});
}

bool StoreSchema::create(Database& db) {
    // The order matters: upgrade() reads meta and the tables with bodies, so they must exist
    // first, and the schema name goes in last, once everything before it has succeeded. On the
    // still empty tables the key rewriting only sets its mark.
    return db.script(R"(
CREATE TABLE meta(key TEXT PRIMARY KEY, value);
CREATE TABLE documents(name TEXT PRIMARY KEY, body TEXT NOT NULL);
CREATE TABLE users(
  uid TEXT PRIMARY KEY,
  phone TEXT NOT NULL DEFAULT '',
  password TEXT NOT NULL DEFAULT '',
  nickname TEXT NOT NULL DEFAULT '',
  sex INTEGER NOT NULL DEFAULT 0,
  age INTEGER NOT NULL DEFAULT 0,
  comment TEXT NOT NULL DEFAULT '',
  icon TEXT NOT NULL DEFAULT '',
  third_party_id TEXT NOT NULL DEFAULT '',
  account INTEGER NOT NULL DEFAULT 0,
  extra TEXT NOT NULL DEFAULT '{}');
CREATE UNIQUE INDEX users_phone ON users(phone) WHERE phone <> '';
CREATE INDEX users_outside ON users(third_party_id) WHERE third_party_id <> '';
CREATE TABLE follows(uid TEXT NOT NULL, other TEXT NOT NULL, seq INTEGER NOT NULL, PRIMARY KEY(uid, other));
CREATE INDEX follows_other ON follows(other);
CREATE TABLE wallets(uid TEXT PRIMARY KEY, coins INTEGER NOT NULL, experience INTEGER NOT NULL);
CREATE TABLE prizes(
  uid TEXT NOT NULL,
  prize_id INTEGER NOT NULL,
  action_type INTEGER NOT NULL,
  seq INTEGER NOT NULL,
  grant_body TEXT NOT NULL DEFAULT '{}',
  claimed INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(uid, prize_id));
CREATE TABLE sign_ins(uid TEXT PRIMARY KEY, day REAL NOT NULL, keep INTEGER NOT NULL);
CREATE TABLE sms_codes(phone TEXT PRIMARY KEY, code TEXT NOT NULL, sent_at REAL NOT NULL, used INTEGER NOT NULL);
CREATE TABLE uploads(name TEXT PRIMARY KEY, owner TEXT NOT NULL, kind TEXT NOT NULL, bytes INTEGER NOT NULL,
  created REAL NOT NULL);
)") && upgrade(db) && db.run("INSERT INTO meta(key, value) VALUES('schema', ?)", {kSchemaName});
}

bool StoreSchema::upgrade(Database& db) {
    // Tables added after the first stores were written; a store without them
    // gains them empty.
    return db.run("CREATE TABLE IF NOT EXISTS upload_tokens(token TEXT PRIMARY KEY, uid TEXT NOT NULL, "
                  "issued REAL NOT NULL)") &&
           db.run("CREATE TABLE IF NOT EXISTS coin_records(uid TEXT NOT NULL, seq INTEGER NOT NULL, "
                  "action_desc TEXT NOT NULL, get_time TEXT NOT NULL, awards INTEGER NOT NULL, PRIMARY KEY(seq))") &&
           escapeTagKeys(db);
}

// The mark matters because a second pass would escape again. An old key "$$date" is read as itself
// and written as "$$$date", which decode() turns back into "$$date"; another pass would take
// "$$$date" for the key itself.
bool StoreSchema::escapeTagKeys(Database& db) {
    if (db.one("SELECT 1 FROM meta WHERE key = 'tag_keys_escaped'")) return true;
    // Bodies written before keys spelling a tag were escaped ("$$date" then
    // meant itself) are written again in today's form, once; only a body
    // whose text holds such a key, as it is or behind an escape, can need it.
    bool ok = db.run("SAVEPOINT tag_keys");
    for (const auto& [table, column] : {std::pair{"documents", "body"}, std::pair{"users", "extra"},
                                        std::pair{"prizes", "grant_body"}}) {
        // The second pattern finds a dollar sign spelled as a JSON escape. The filter may also
        // match "$$" inside plain text; such a body is rewritten with the same meaning.
        const std::string where = std::string(" FROM ") + table + " WHERE " + column + " LIKE '%$$%' OR " + column +
                                  " LIKE '%\\u0024%'";
        if (!ok) break;
        // All three tables have a rowid, so one UPDATE form serves them despite their different
        // primary keys.
        for (const auto& row : db.rows(std::string("SELECT rowid, ") + column + where)) {
            auto body = Store::encode(Store::decodeUnescaped(row[1].stringValue()));
            ok = ok && body &&
                 db.run(std::string("UPDATE ") + table + " SET " + column + " = ? WHERE rowid = ?", {*body, row[0]});
        }
    }
    ok = ok && db.run("INSERT INTO meta(key, value) VALUES('tag_keys_escaped', 1)");
    // ROLLBACK TO undoes the rewriting but leaves the savepoint open, so the RELEASE below is
    // needed on both paths.
    if (!ok) db.run("ROLLBACK TO tag_keys");
    db.run("RELEASE tag_keys");
    return ok;
}

bool StoreSchema::isOurs(Database& db) {
    auto name = db.one("SELECT value FROM meta WHERE key = 'schema'");
    return name && name->stringValue() == kSchemaName;
}

// Runs once per store: the plain INSERTs into meta and wallets would collide with existing keys on
// a second run.
bool StoreSchema::seed(Database& db) {
    bool ok = true;
    const kit::Value accounts = seedDocument(db, "accounts");
    const kit::Value profiles = seedDocument(db, "user_profiles");
    const kit::Value mall = seedDocument(db, "goods_mall");
    const kit::Value growth = seedDocument(db, "growth");

    std::int64_t nextUid = std::max<std::int64_t>(kFirstAccountUid, accounts["next_uid"].integerValue());
    // One row a user, accounts first.  An account's columns are its own
    // record's; its public profile adds only what the rest of it lacks.
    const kit::Value& users = accounts["users"];
    const kit::Value& publicProfiles = profiles["profiles"];
    auto writeSeeded = [&](const std::string& uid, const kit::Value& record, const kit::Value& profile, bool account) {
        kit::Value fields = kit::Value::dict();
        kit::Value extra = kit::Value::dict();
        kit::Value profileColumns = kit::Value::dict();
        takeRecord(record, fields, extra);
        // The profile's column fields land in a dictionary that is then dropped, so an account
        // without an icon does not take its profile's. Only `extra` is shared, and there the
        // account's own keys come first.
        takeRecord(profile, profileColumns, extra);
        return writeUser(db, uid, fields, extra, account);
    };
    for (const auto& [uid, user] : users.dict_()) ok = ok && writeSeeded(uid, user, publicProfiles[uid], true);
    for (const auto& [uid, profile] : publicProfiles.dict_()) {
        // Accounts are skipped because writeUser() would replace their columns with the profile's.
        if (!users.has(uid)) ok = ok && writeSeeded(uid, profile, kit::Value(), false);
    }
    std::int64_t seq = 0;
    for (const auto& [uid, list] : profiles["follows"].dict_()) {
        for (const kit::Value& other : list.arr()) {
            // The counter runs across all users and keeps each list's order. A repeated entry is
            // ignored but still uses a number: A, B, A stores 1 and 2, and the next row gets 4.
            ok = ok && db.run("INSERT OR IGNORE INTO follows(uid, other, seq) VALUES(?, ?, ?)",
                              {uid, other.stringValue(), ++seq});
        }
    }
    // One balance and one experience a user: the seed's people have the
    // mall's "seededCoins" and the growth figures' starting experience, or
    // the listed users' own; an account made later starts with no coins and
    // the starting experience.
    const std::int64_t coins = mall["seededCoins"].integerValue();
    const std::int64_t experience = growth["startingExperience"].integerValue();
    const auto levels = Store::encode(growth["levels"]);
    ok = ok && levels &&
         db.run("INSERT INTO meta(key, value) VALUES('next_uid', ?), ('starting_coins', 0), "
                "('starting_experience', ?), ('levels', ?)",
                {nextUid, experience, *levels});
    // Gathers the uids of all four sources first, so each gets exactly one wallet row, even one
    // named only in a "seedUsers" list.
    kit::Value wallets = kit::Value::dict();
    for (const auto& [uid, user] : users.dict_()) wallets[uid] = kit::Value::dict();
    for (const auto& [uid, profile] : publicProfiles.dict_()) wallets[uid] = kit::Value::dict();
    for (const auto& [uid, seedUser] : mall["seedUsers"].dict_()) wallets[uid]["coins"] = seedUser["coins"];
    for (const auto& [uid, seedUser] : growth["seedUsers"].dict_()) wallets[uid]["experience"] = seedUser["experience"];
    for (const auto& [uid, w] : wallets.dict_()) {
        ok = ok && db.run("INSERT INTO wallets(uid, coins, experience) VALUES(?, ?, ?)",
                          {uid, w.has("coins") ? w["coins"].integerValue() : coins,
                           w.has("experience") ? w["experience"].integerValue() : experience});
    }
    // The coins the listed users earned before, oldest first.
    std::int64_t recordSeq = 0;
    for (const auto& [uid, seedUser] : growth["seedUsers"].dict_()) {
        const kit::Array& records = seedUser["records"].arr();
        // Walked backwards so the last record gets the lowest number: of three, the third gets 1
        // and the first gets 3. As seq alone is the primary key, the counter must not restart for
        // each user.
        for (auto it = records.rbegin(); it != records.rend(); ++it) {
            ok = ok && db.run("INSERT INTO coin_records(uid, seq, action_desc, get_time, awards) VALUES(?, ?, ?, ?, ?)",
                              {uid, ++recordSeq, (*it)["action_desc"], (*it)["get_time"], (*it)["awards"]});
        }
    }
    // Both are deleted only after their rows are written, leaving the tables as the single copy.
    // "goods_mall" and "growth" stay as documents.
    ok = ok && db.run("DELETE FROM documents WHERE name IN ('accounts', 'user_profiles')");
    // Last, and only when all before it succeeded, so a failed seeding does not clear the mark.
    ok = ok && db.run("DELETE FROM meta WHERE key = 'tables_pending'");
    return ok;
}

bool StoreSchema::markTablesPending(Database& db) {
    return db.run("INSERT OR REPLACE INTO meta(key, value) VALUES('tables_pending', 1)");
}

// Tests only that the row exists; its value is not read.
bool StoreSchema::tablesPending(Database& db) {
    return db.one("SELECT 1 FROM meta WHERE key = 'tables_pending'").has_value();
}

bool StoreSchema::seedsFrom(const std::string& document) {
    // Must name the same four documents that seed() loads.
    return document == "accounts" || document == "user_profiles" || document == "goods_mall" || document == "growth";
}

}  // namespace backend
