#pragma once
// The dictionaries of a document the store keeps, with their keys and texts
// written as JSON strings once: a page that lists the same stored records
// on every request (the recommended posts) copies them into its reply
// rather than escaping them again.  Made by the store for a kept document
// and dropped with it, so a record's texts are never those of an earlier
// version (Store::quotedRecords).  Beside them, the places of a list's
// records by id, for pages that pick records by id.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "kit/foundation/Value.h"

namespace backend {

class QuotedRecords {
public:
    // A member of a dictionary, in the dictionary's order: its key and, for
    // a text, its value as JSON strings (quotes included).  Empty where the
    // key or value is no text, or not UTF-8 (written the usual way then).
    struct Member {
        std::string key;
        std::string text;
    };

    // The members of `record`, a dictionary inside the document, made on
    // the first ask.
    const std::vector<Member>& of(const kit::Value& record);

    // A record written whole, as a reply sent it, with what that text
    // depends on beyond the record: the people it showed (a generation of
    // AccountTable::ShownPeople), the members set in place of its own, and
    // the hosts its addresses were moved between.  Empty until written.
    struct Written {
        std::string text;
        std::uint64_t people = 0;
        kit::Value changed;
        std::string hosts;
    };
    Written& written(const kit::Value& record) { return written_[&record]; }

    // A record's place in a list by its "id" (read as an integer).
    struct Place {
        std::int64_t id;
        std::size_t index;
        bool operator<(const Place& o) const { return id != o.id ? id < o.id : index < o.index; }
    };
    // The places of the records of `list`, an array inside the document, in
    // id order (equal ids in list order): records picked by id are found
    // without reading every record's id on each ask.  Made on the first ask.
    const std::vector<Place>& byId(const kit::Value& list);

private:
    std::unordered_map<const kit::Value*, std::vector<Member>> records_;
    std::unordered_map<const kit::Value*, std::vector<Place>> places_;
    std::unordered_map<const kit::Value*, Written> written_;
};

}  // namespace backend
