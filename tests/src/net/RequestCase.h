#pragma once
// One row of a request-class table: an operation called with sample values
// and what the stand-in back end must receive for it.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "backend/server/BackendServer.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/testing/RealWait.h"
#include "src/net/RequestBlocks.h"

namespace client::testsupport {

struct RequestCase {
    std::string name;
    std::function<void(Success, Failure)> send;
    std::string prefix;
    std::int64_t funid = 0;
    // The received "data" without "phead", exactly (keys, types, values).
    // Null: the operation must send nothing and report through its failure block.
    kit::Value data;
    // A key of the fixture reply the success block must see beside "result".
    std::string payloadKey;
};

inline void runRequestCase(backend::BackendServer& server, const RequestCase& row) {
    SCOPED_TRACE(row.name);
    server.clearRequests();
    bool succeeded = false;
    std::optional<kit::HttpError> failed;
    kit::Value reply;
    row.send([&](kit::Value r, kit::Value) { succeeded = true; reply = std::move(r); },
             [&](const kit::HttpError& e) { failed = e; });
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return succeeded || failed.has_value(); },
                                              kit::testing::kRealWait));

    if (row.data.isNull()) {
        ASSERT_TRUE(failed.has_value());
        EXPECT_EQ(failed->kind, kit::HttpError::Kind::Other);
        EXPECT_NE(failed->description.find("missing"), std::string::npos) << failed->description;
        EXPECT_FALSE(succeeded);
        EXPECT_TRUE(server.requests().empty());
        return;
    }

    ASSERT_TRUE(succeeded) << (failed ? failed->description : std::string());
    auto received = server.requests();
    ASSERT_EQ(received.size(), 1u);
    const auto& r = received.front();
    EXPECT_EQ(r.prefix, row.prefix);
    EXPECT_EQ(r.funid, row.funid);
    EXPECT_EQ(r.handle, "0");
    EXPECT_EQ(r.shandle, "1");
    EXPECT_TRUE(r.signValid);
    ASSERT_TRUE(r.dataParsed);
    EXPECT_TRUE(r.data["phead"].isDict());
    kit::Value sent = r.data;
    sent.erase("phead");
    EXPECT_EQ(sent, row.data) << "sent " << sent.description() << "\nwanted " << row.data.description();
    EXPECT_EQ(reply["result"]["status"].intValue(), 1);
    if (!row.payloadKey.empty()) {
        EXPECT_TRUE(reply.has(row.payloadKey)) << row.payloadKey << " in " << reply.description();
    }
}

}  // namespace client::testsupport
