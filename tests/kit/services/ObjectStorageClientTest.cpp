// Uploads to the object-storage stand-in over real HTTP: accepted with the
// issued token (progress rising to 1, the object then readable at the public
// address), refused with any other.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/net/HttpClient.h"
#include "kit/services/ObjectStorageClient.h"
#include "kit/testing/RealWait.h"
#include "tests/kit/services/ServicesTest.h"

namespace {

using kit::ObjectStorageClient;

class ObjectStorageClientTest : public kit::testsupport::ServicesHttpTest {
protected:
    struct Result {
        bool done = false;
        kit::ObjectStorageInfo info;
        std::string key;
        kit::Value response;
        std::vector<double> progress;
    };
    // Runs one upload to its end, so the callbacks can fill the local result by reference. If the
    // wait times out, the check is recorded as failed but the result is still returned, with done
    // false and default fields.
    Result upload(const std::string& bytes, const std::string& key, const std::string& token) {
        Result r;
        ObjectStorageClient client;
        client.upload(
            bytes, key, token, [&](const std::string&, double f) { r.progress.push_back(f); },
            [&](const kit::ObjectStorageInfo& info, const std::string& k, const kit::Value& response) {
                r.done = true;
                r.info = info;
                r.key = k;
                r.response = response;
            });
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return r.done; }, kit::testing::kRealWait));
        return r;
    }
};

TEST_F(ObjectStorageClientTest, AnUploadWithTheIssuedTokenIsStoredAndReadable) {
    std::string jpeg(300 * 1024, '\0');
    // The pattern repeats every 251 bytes (0, 31, 62 and so on), out of step with power-of-two
    // block sizes, so a lost or swapped block shows when the bodies are compared.
    for (std::size_t i = 0; i < jpeg.size(); ++i) jpeg[i] = char(i * 31 % 251);
    // Swaps three bytes for three, so the size stays 307200. It must precede the etag below, which
    // is taken over the final bytes.
    jpeg.replace(0, 3, "\xFF\xD8\xFF");
    const std::string key = "post/" + ObjectStorageClient::etag(jpeg);

    Result r = upload(jpeg, key, uploadToken());
    EXPECT_EQ(r.info.statusCode, 200);
    EXPECT_TRUE(r.info.ok());
    EXPECT_EQ(r.key, key);
    EXPECT_EQ(r.response["key"].stringValue(), key);
    // The server's hash must agree with the one the client computes by itself.
    EXPECT_EQ(r.response["hash"].stringValue(), ObjectStorageClient::etag(jpeg));
    ASSERT_FALSE(r.progress.empty());
    EXPECT_EQ(r.progress.back(), 1.0);
    // Strictly greater: a repeated progress value fails as well as a falling one.
    for (std::size_t i = 1; i < r.progress.size(); ++i) EXPECT_GT(r.progress[i], r.progress[i - 1]);

    auto call = backend().routeCalls().front();
    EXPECT_TRUE(call.multipart);
    EXPECT_EQ(call.formValue("key"), key);
    ASSERT_TRUE(call.file);
    EXPECT_EQ(call.file->size, jpeg.size());

    // The public address serves the same bytes.
    bool fetched = false;
    std::string body;
    kit::HttpRequest get;
    get.method = kit::HttpRequest::Method::Get;
    get.url = ObjectStorageClient::publicBase() + key;
    kit::HttpClient::send(get, [&](const kit::HttpResponse* response, const kit::HttpError&) {
        fetched = true;
        // A failed request passes a null response; the body then stays empty and the comparison
        // below fails, while the wait still ends.
        if (response) body = response->body;
    });
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return fetched; }, kit::testing::kRealWait));
    EXPECT_EQ(body, jpeg);
}

TEST_F(ObjectStorageClientTest, AnyOtherTokenIsRefused) {
    // The completion callback must run for a refusal too, or the wait inside upload would time
    // out.
    Result r = upload("jpeg bytes", "post/abc", "up-forged");
    EXPECT_EQ(r.info.statusCode, 401);
    EXPECT_FALSE(r.info.ok());
    EXPECT_EQ(r.info.error, "bad token");
    // Looks in the store itself, since a 401 alone would not show that nothing was kept.
    backend().withStore([](backend::Store& store) { EXPECT_TRUE(store.at("storage_objects").empty()); });
}

}  // namespace
