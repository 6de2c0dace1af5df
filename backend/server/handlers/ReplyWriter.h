#pragma once
// A service reply as it is sent: its value with the lists of kept records
// beside it (ServiceCall::lists), written as compact JSON in one walk, with
// nothing copied.  On the way, every person the reply names by uid ("uid",
// "p_uid", "pf_uid", "refUid") is shown as the users table has them: the
// name and picture beside the uid are the table's, wherever the record came
// from (anonymous records, and uids the table does not know, stay as they
// are); and every address naming the stored host names where this server
// listens (StandInSettings::movedText).  Kept records are read as the walk
// reaches them, so the text is written inside the transaction that read them;
// their own keys and texts are copied as their document keeps them written
// (QuotedRecords), not escaped again, and a record unchanged since it was
// last written, showing the same people, is copied whole as it was written.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/server/Exchange.h"
#include "backend/server/QuotedRecords.h"
#include "backend/server/Store.h"
#include "backend/server/handlers/AccountTable.h"
#include "kit/foundation/JsonWriter.h"

namespace backend {

class ReplyWriter {
public:
    // Addresses naming storedHost are sent naming hostAndPort; people are
    // looked up in (and kept by) `people`.
    ReplyWriter(Store& store, AccountTable::ShownPeople& people, std::string storedHost, std::string hostAndPort);

    // Nothing when the reply holds something JSON cannot carry.
    std::optional<std::string> write(const kit::Value& reply, const KeptLists& lists = {});

    // The reply with its lists copied in, for a reply that outlives the
    // transaction its records were read in.
    static kit::Value withLists(kit::Value reply, const KeptLists& lists);

private:
    // A member of the dictionary being written: its own value, a list of
    // kept records, or (for a person's name or picture) the table's value.
    struct Member {
        std::string_view key;
        const kit::Value* value = nullptr;
        const std::vector<KeptRecord>* list = nullptr;
        const kit::Value* shown = nullptr;
        // A kept record's own member as its document keeps it written (QuotedRecords).
        const QuotedRecords::Member* quoted = nullptr;
    };

    bool value(const kit::Value& v);
    bool text(const std::string& s);
    bool mentionsStoredHost(const std::string& s) const;
    // A dictionary: own's members, with changed's and the lists' in their place.
    bool record(const kit::Value& own, const kit::Value* changed, const KeptLists* lists);
    bool kept(const KeptRecord& r);
    bool keptAfresh(const KeptRecord& r);
    // Sets `shown` on the names and pictures of the people the members from `first` name.
    void showPeople(std::size_t first);

    Store& store_;
    AccountTable::ShownPeople& people_;
    std::string from_;
    std::string to_;
    bool moving_;
    // What a kept record's written text says of the hosts (QuotedRecords::Written).
    std::string hosts_;
    kit::json::JsonWriter out_{false};
    // The members of the dictionaries being written, innermost last.
    std::vector<Member> members_;
    // While a kept record's own members are written: its document's texts.
    QuotedRecords* quoted_ = nullptr;
};

}  // namespace backend
