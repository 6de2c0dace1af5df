/*
 * Numbers the requests of a list so that the newest can be told from older ones, and stores a
 * first page for that one alone.
 */
#include "src/forum/HomeListRequests.h"

#include <utility>

#include "src/session/CommunityFile.h"

namespace client {

// Serials start at 1, so a default ticket with serial 0 is never current.
HomeListRequests::Ticket HomeListRequests::issue(std::int64_t page, std::string cacheKey) {
    return Ticket{++latest_, page, std::move(cacheKey)};
}

bool HomeListRequests::cacheFirstPage(const Ticket& ticket, bool good, const kit::Value& entries) const {
    return cacheFirstPage(ticket, good, entries, ticket.cacheKey);
}

bool HomeListRequests::cacheFirstPage(const Ticket& ticket, bool good, const kit::Value& entries,
                                      const std::string& key) const {
    // An empty array passes and replaces the stored rows.
    if (!good || ticket.page >= 2 || !isCurrent(ticket) || !entries.isArray() || key.empty()) return false;
    CommunityFile::storeData(entries, key);
    return true;
}

}  // namespace client
