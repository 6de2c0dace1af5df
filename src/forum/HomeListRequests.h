#pragma once
// The requests of one list of the community home.  Each request takes a
// ticket as it leaves; its reply belongs to the list only while no newer
// request of that list has left since, so a late or superseded reply (an
// earlier refresh, the other filter's page) is dropped rather than shown or
// cached.  Only a good first page replaces the list's cached first page.

#include <cstdint>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

class HomeListRequests {
public:
    struct Ticket {
        std::uint64_t serial = 0;
        std::int64_t page = 1;
        // Where the list's first page is cached ("all" or "focus" by the
        // filter chosen when the request left, "recommend" ...).
        std::string cacheKey;
    };

    Ticket issue(std::int64_t page, std::string cacheKey);
    // No newer request of the list has left since this one.
    bool isCurrent(const Ticket& ticket) const { return ticket.serial != 0 && ticket.serial == latest_; }
    // Replaces the cached list under the key (the ticket's own by default)
    // with the entries, only for the current request's first page and a
    // good reply; says whether it did.
    bool cacheFirstPage(const Ticket& ticket, bool good, const kit::Value& entries) const;
    bool cacheFirstPage(const Ticket& ticket, bool good, const kit::Value& entries, const std::string& key) const;

private:
    std::uint64_t latest_ = 0;
};

}  // namespace client
