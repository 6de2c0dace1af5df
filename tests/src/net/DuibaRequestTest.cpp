// The credit mall's signed login address, opened against the stand-in back end.

#include <gtest/gtest.h>

#include <optional>

#include "kit/foundation/Digest.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/Text.h"
#include "kit/net/HttpClient.h"
#include "kit/testing/RealWait.h"
#include "src/net/DuibaRequest.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace {

using kit::Value;

// Opens the signed addresses built by DuibaRequest against the back end that ClientTest provides,
// so the signature is judged by the receiving side as well.
class DuibaRequestTest : public testsupport::ClientTest {
protected:
    // GETs the address as the mall's web page would; the HTTP status.
    int open(const std::string& url) {
        // Empty until the callback has run, which lets the wait below tell "no answer yet" from a
        // status.
        std::optional<int> status;
        kit::HttpRequest request;
        request.method = kit::HttpRequest::Method::Get;
        request.url = url;
        kit::HttpClient::send(std::move(request), [&](const kit::HttpResponse* r, const kit::HttpError& e) {
            // A response gives its status, a failed request gives -1, and neither of the two gives
            // 0.
            status = r ? r->status : (e ? -1 : 0);
        });
        // The callback runs while the main loop is being driven. The wait is bounded, so a request
        // that never finishes ends as 0 and fails the caller's comparison.
        kit::RunLoop::main().runUntil([&] { return status.has_value(); }, kit::testing::kRealWait);
        return status.value_or(0);
    }
};

TEST_F(DuibaRequestTest, VisitorAddressArrivesWholeWithItsHashesAndTheSignHolds) {
    const std::string url = DuibaRequest::returnDuibaUrl();
    ASSERT_TRUE(kit::text::startsWith(url, "http://" + backend().hostAndPort() + "/experiences_scores/duiba_login?data="));
    // The coordinates inside the data contain a '#'. Left raw, it would start the URL fragment,
    // and everything after it, the sign included, would not be sent.
    EXPECT_EQ(url.find('#'), std::string::npos);
    EXPECT_EQ(open(url), 200);

    auto call = backend().waitForRouteCall([](const backend::HttpCall& c) { return c.path.find("duiba") != std::string::npos; });
    ASSERT_TRUE(call.has_value());
    const std::string data = call->queryValue("data");
    auto parsed = kit::json::parse(data);
    ASSERT_TRUE(parsed.has_value());
    ASSERT_EQ(parsed->size(), 1u);
    const Value& header = (*parsed)["phead"];
    EXPECT_EQ(header.size(), 22u);
    EXPECT_EQ(header["uid"], Value("visit"));
    EXPECT_EQ(header["sys"], Value("9.0"));
    EXPECT_EQ(header["model"], Value("iphone6"));
    EXPECT_EQ(kit::text::split(header["coordinates"].stringValue(), "#").size(), 2u);
    // Everything after the "data" parameter arrived too.
    const Value& growth = kit::Settings::get("backend.services").at(1);
    const std::string salt = growth["salt"].stringValue();
    // The sign is the MD5 of salt, data and salt again, taken over the data text as it arrives
    // after unescaping.
    EXPECT_EQ(call->queryValue("sign"), kit::digest::md5Hex(salt + data + salt));
    EXPECT_EQ(call->queryValue("pkey"), growth["pkey"].stringValue());
}

TEST_F(DuibaRequestTest, AddressIsBuiltAfreshEachSecondAndATamperedOneIsRefused) {
    const std::string first = DuibaRequest::returnDuibaUrl();
    // Moves the loop's clock on by a second, so the second address has to differ from the first.
    kit::RunLoop::main().advance(1);
    const std::string second = DuibaRequest::returnDuibaUrl();
    EXPECT_NE(first, second);
    EXPECT_EQ(open(second), 200);
    // %22 is an escaped quote, so this swaps the user id inside the data while the sign still
    // belongs to the old text; the back end answers 403.
    EXPECT_EQ(open(kit::text::replaceAll(second, "%22visit%22", "%2210086%22")), 403);
}

}  // namespace
}  // namespace client
