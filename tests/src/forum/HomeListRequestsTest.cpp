// Which replies of the home's lists may replace a cached first page: only
// the latest request's, of page 1, with a good status.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/forum/HomeListRequests.h"
#include "src/session/CommunityFile.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

class HomeListRequestsTest : public kit::testsupport::FoundationTest {};

TEST_F(HomeListRequestsTest, OnlyTheLatestGoodFirstPageIsCached) {
    const kit::Value page = kit::Value::array({kit::Value{{"id", 1}}});
    struct Row {
        const char* name;
        // Requests that leave in this order; the reply to `answer` comes back.
        std::vector<std::pair<std::int64_t, std::string>> sent;
        // Index into sent: 0 is the reply to the oldest request, which may come back after later
        // ones have left.
        std::size_t answer;
        bool good;
        const char* cachedUnder;  // nullptr: nothing cached
    };
    const std::vector<Row> rows = {
        {"a good first page", {{1, "all"}}, 0, true, "all"},
        {"a refused first page", {{1, "all"}}, 0, false, nullptr},
        {"a later page", {{1, "all"}, {2, "all"}}, 1, true, nullptr},
        {"superseded by the other filter", {{1, "all"}, {1, "focus"}}, 0, true, nullptr},
        {"the other filter's, current", {{1, "all"}, {1, "focus"}}, 1, true, "focus"},
        {"an earlier refresh after a load-more left", {{1, "recommend"}, {2, "recommend"}}, 0, true, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts with an empty store, so that a page cached by the row before cannot pass
        // for this one's.
        CommunityFile::writeCommunityPlate(kit::Value());
        for (const char* key : {"all", "focus", "recommend"}) CommunityFile::storeData(kit::Value::array(), key);
        HomeListRequests list;
        std::vector<HomeListRequests::Ticket> tickets;
        // All tickets are issued before the one reply is handled. With all and then focus sent,
        // ticket 0 is out of date and caches nothing, while ticket 1 caches under focus.
        for (const auto& [p, key] : row.sent) tickets.push_back(list.issue(p, key));
        const HomeListRequests::Ticket& t = tickets[row.answer];
        // The return value has to agree with what the store holds, which is checked next.
        EXPECT_EQ(list.cacheFirstPage(t, row.good, page), row.cachedUnder != nullptr);
        for (const char* key : {"all", "focus", "recommend"}) {
            const bool expected = row.cachedUnder && std::string(row.cachedUnder) == key;
            // The keys that should stay empty are checked too, so a page cached under the wrong
            // filter fails the row.
            EXPECT_EQ(CommunityFile::getHotDataWithKey(key), expected ? page : kit::Value::array()) << key;
        }
    }
    HomeListRequests fresh;
    EXPECT_FALSE(fresh.isCurrent(HomeListRequests::Ticket{})) << "a ticket never issued is never current";
}

}  // namespace
}  // namespace client
