#pragma once
// The tables of the stand-in's store and their first rows.
//
//   meta(key, value)          "schema" (which store this is), "next_uid",
//                             the starting figures of a new user,
//                             "tag_keys_escaped" (the bodies' form);
//                             "tables_pending" while the typed tables are
//                             still to be seeded;
//   documents(name, body)     the other collections, one JSON body each;
//   users                     every known user: accounts (with a phone,
//                             password digest or outside id) and the public
//                             profiles of users met in lists, one row each;
//   follows(uid, other, seq)  who follows whom; counts are counts of rows;
//   wallets(uid, coins, experience)   one balance and one experience per
//                             user, the level read from the experience;
//   prizes(uid, prize_id, ...) the awards waiting to be claimed, with what
//                             the claim grants, and whether it was claimed;
//   sign_ins(uid, day, keep)  the last signed day and its streak;
//   sms_codes(phone, code, sent_at, used)   the last code texted to a number;
//   uploads(name, owner, kind, bytes, created)   the files kept below the
//                             store's folder;
//   upload_tokens(token, uid, issued)   the upload tokens handed to users.

#include <string>

#include "backend/server/Database.h"

namespace backend {

class StoreSchema {
public:
    // The fields of a user's record kept in the users table's own columns,
    // in their order; the rest of a record is kept in "extra" (except the
    // counts, which the follows table answers).
    static constexpr const char* kUserColumns[] = {"phone",   "password", "nickname", "sex",
                                                   "age",     "comment",  "icon",     "third_party_id"};

    static bool create(Database& db);
    // Adds to a store of this schema the tables it may lack, and writes
    // again what it wrote in an older form.
    static bool upgrade(Database& db);
    // Marks a store whose keys spelling a tag ("$date", "$$data") are kept
    // escaped (Store::encode); an older store's bodies holding such keys
    // are first written again in that form, reading as they were written.
    static bool escapeTagKeys(Database& db);
    // Writes a user's row: the column fields from `fields`, the rest as
    // `extra`; a row once an account stays one.
    static bool writeUser(Database& db, const std::string& uid, const kit::Value& fields, const kit::Value& extra,
                          bool account);
    // Whether the database holds this store's tables.
    static bool isOurs(Database& db);
    // The typed tables' first rows, from the documents the fixture files
    // seeded ("accounts" and "user_profiles" are taken apart and removed).
    // A fresh store is marked as waiting for them; seed() clears the mark.
    static bool seed(Database& db);
    static bool markTablesPending(Database& db);
    static bool tablesPending(Database& db);
    // Whether seed() reads (or removes) the document of this name.
    static bool seedsFrom(const std::string& document);
};

}  // namespace backend
