#pragma once
// The account service's table of users: the accounts among the store's
// "users" rows (StoreSchema.h), each read as one record {"uid", "phone",
// "password" (the digest the client sends), "nickname", "sex", "age",
// "comment", "icon", "third_party_id" (WeChat and QQ accounts only) and the
// rest of what the user's row keeps}.  Handlers run inside the store's
// transaction, so these helpers take no lock of their own.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "backend/server/Exchange.h"
#include "backend/server/Registry.h"
#include "backend/server/Store.h"

namespace backend {

class AccountTable {
public:
    static constexpr std::int64_t kFirstUid = 10100;

    // Every account's record by uid.
    static kit::Value users(Store& store);
    // The account's record, or null when no account has this uid.
    static kit::Value user(Store& store, const std::string& uid);
    // Writes a user's record back (its columns and the rest), as an account.
    static bool save(Store& store, const std::string& uid, const kit::Value& user);
    // Any known user's record, account or public profile; null for none.
    static kit::Value anyUser(Store& store, const std::string& uid);
    // How the users table shows a person (ReplyWriter.h shows every person
    // a reply names so); nothing for a uid it does not know.
    struct ShownAs {
        kit::Value nickname;
        kit::Value icon;
    };
    static std::optional<ShownAs> shownAs(Store& store, const std::string& uid);
    // The same, each uid looked up once and kept while no row of the store
    // has changed since (a change kept or rolled back alike): a page names
    // the same few people on every request.
    class ShownPeople {
    public:
        // Before a reply is written: forgets everyone once a row has changed.
        void refresh(Store& store);
        // After a transaction that was not kept: what it read may be gone.
        void forget() { changes_ = -1; }
        // Valid until the next refresh.
        const ShownAs* find(Store& store, const std::string& uid);
        // Which set of people find() answers from: a new number, never
        // taken before by any ShownPeople, each time it forgets everyone.
        // What was written from the people of one generation is still
        // what they show while it lasts.
        std::uint64_t generation() const { return generation_; }

    private:
        std::int64_t changes_ = -1;
        std::uint64_t generation_ = 0;
        std::map<std::string, std::optional<ShownAs>> seen_;
    };
    // The uid text of the user whose phone is `phone`; empty when none is.
    static std::string uidOfPhone(Store& store, const std::string& phone);
    // The uid text of the outside account with this id; empty when none is.
    static std::string uidOfThirdParty(Store& store, const std::string& thirdPartyId);
    // A new user with the next uid; returns its uid text.
    static std::string create(Store& store, kit::Value user);
    // The signed-in user a request comes from ("phead"."uid"); empty for a
    // visitor, whose header says "visit".  The header's uid is all the wire
    // tells of who asks.
    static std::string requestUid(const ReceivedRequest& request);
    static std::string signedInUid(const ReceivedRequest& request);

    // The "user_info" a sign-in or registration answers with.
    static kit::Value userInfo(Store& store, const kit::Value& user);
    // A reply the transport passes on ("result"."status" 1) with the
    // service's own top-level status and message.
    static kit::Value reply(int status, const std::string& message);

    // Eleven ASCII digits starting with 1.
    static bool plausiblePhone(const std::string& phone);
    // The lower-case hexadecimal MD5 text clients send for a password.
    static bool plausibleDigest(const std::string& digest);
    // The digest a client sends for a password typed as `plain` (the salt
    // of the first service around it).
    static std::string passwordDigest(const kit::Value& settings, const std::string& plain);
    // Percent escapes decoded ("+" stays); nothing when the result is not UTF-8.
    static std::optional<std::string> percentDecoded(const std::string& text);
    // A text field as clients encode it: percent escapes, then the
    // backslash escapes of "\" and the double quote.
    static std::optional<std::string> requestText(const kit::Value& field);
    // Keeps an uploaded avatar of `uid` where the object-storage stand-in
    // serves it, as a file held to the upload limits; returns its public
    // address, or nothing when it cannot be kept.
    static std::optional<std::string> keepAvatar(ServiceCall& call, const std::string& uid, const std::string& key,
                                                 const FilePart& file);
};

}  // namespace backend
