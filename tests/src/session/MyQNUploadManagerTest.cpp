/*
 * Runs image uploads end to end against the test backend: a token is fetched into the user
 * defaults, bytes are uploaded, and the object the backend then holds is compared with them. The
 * user defaults join the two steps, since the upload call is handed the bytes and two callbacks
 * but no token. Both requests answer through callbacks, so the helpers run the main run loop until
 * a flag is set, which lets the test bodies read as straight sequences.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Digest.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/testing/RealWait.h"
#include "src/net/AccountRequest.h"
#include "src/session/MyQNUploadManager.h"
#include "src/session/Users.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace {

class MyQNUploadManagerTest : public testsupport::ClientTest {
protected:
    // What an uploading screen of a signed-in user does first: a fresh
    // upload token, kept in the user defaults.  The account service's token
    // operation hands out a token of the user's own, which the storage
    // service accepts.
    void fetchUploadToken() {
        Users::updateSignInRecord(kit::Value{{"user_info", kit::Value{{"uid", "10086"}, {"nickname", "老司机阿杰"}}}});
        bool done = false;
        // The failure handler sets done as well, so a failed request ends the wait at once and
        // shows up in the length check on the token, not as a timeout.
        AccountRequest::getQiNiuTokenWithTtype(
            2,
            [&](kit::Value reply, kit::Value) {
                kit::UserDefaults::standard().set("QiNiuToken", reply["token"]);
                kit::UserDefaults::standard().synchronize();
                done = true;
            },
            [&](const kit::HttpError&) { done = true; });
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done; }, kit::testing::kRealWait));
        EXPECT_EQ(kit::UserDefaults::standard().stringForKey("QiNiuToken").size(), 32u);
    }

    struct Result {
        std::string address;
        bool stored = false;
        std::string key;
        std::vector<double> progress;
    };
    Result upload(const std::string& jpeg) {
        Result r;
        bool finished = false;
        r.address = MyQNUploadManager::uploadImageData(
            jpeg, [&](double f) { r.progress.push_back(f); },
            [&](bool stored, const std::string& key) {
                r.stored = stored;
                r.key = key;
                finished = true;
            });
        // ASSERT macros need a void function, so a timeout is only recorded here and the result
        // still goes back, with stored false and an empty key.
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return finished; }, kit::testing::kRealWait));
        return r;
    }
    kit::Value storedObject(const std::string& key) {
        kit::Value object;
        backend().withStore([&](backend::Store& store) {
            // A key with nothing stored under it gives a null value, which the refusal test relies
            // on.
            object = store.at("storage_objects", [] { return kit::Value::dict(); })[key];
        });
        return object;
    }
};

const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(3000, 'x') + std::string("\xFF\xD9", 2);

TEST_F(MyQNUploadManagerTest, AnImageReachesTheStorageUnderItsContentKey) {
    fetchUploadToken();
    // A fatal failure inside fetchUploadToken returns from that helper alone, so the test checks
    // for a token itself before it uploads.
    ASSERT_FALSE(kit::UserDefaults::standard().stringForKey("QiNiuToken").empty());

    // Worked out here from the bytes, not taken from the reply: the same bytes must give this key
    // again, and one more byte must give another.
    const std::string key = "post/" + kit::digest::md5Hex(kJpeg);
    Result first = upload(kJpeg);
    EXPECT_TRUE(first.stored);
    EXPECT_EQ(first.key, key);
    EXPECT_EQ(first.address, "http://" + backend().hostAndPort() + "/storage/files/" + key);
    ASSERT_FALSE(first.progress.empty());
    EXPECT_EQ(first.progress.back(), 1.0);

    const kit::Value object = storedObject(key);
    ASSERT_TRUE(object.isDict());
    EXPECT_EQ(kit::file::read(object["file"].stringValue()), kJpeg);
    EXPECT_EQ(object["type"].stringValue(), "image/jpeg");

    // Equal images get equal keys.
    Result again = upload(kJpeg);
    EXPECT_TRUE(again.stored);
    EXPECT_EQ(again.key, key);
    EXPECT_NE(upload(kJpeg + "y").key, key);
}

TEST_F(MyQNUploadManagerTest, AnUploadTheStorageRefusesIsAFailure) {
    struct Row {
        const char* name;
        std::optional<std::string> token;
    };
    const std::vector<Row> rows = {{"no token stored", std::nullopt}, {"a stale token", std::string("stale")}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Written for every row, so no row runs with the token of the one before; a null value
        // stands for no token.
        kit::UserDefaults::standard().set("QiNiuToken", row.token ? kit::Value(*row.token) : kit::Value());
        Result r = upload(kJpeg);
        EXPECT_FALSE(r.stored);
        EXPECT_TRUE(storedObject(r.key).isNull());
    }
}

}  // namespace
}  // namespace client
