// Object storage as a hostile uploader meets it: no upload token for a
// visitor (and no token anyone could work out), and for a signed-in user no
// way to put other bytes under a key that names someone's picture, nor to
// keep what is not a picture or clip, nor more than the limits allow;
// objects come back with the type their bytes have.

#include <gtest/gtest.h>

#include <string>

#include "kit/foundation/Digest.h"
#include "kit/foundation/Text.h"
#include "backend/server/handlers/UploadRecords.h"
#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace {

// Uploads files with tokens the server has issued and fetches them back, checking both the answers
// and what was stored. uploadToken() gets a token for a user, upload() spends it on a multipart
// request, and fetch() reads an object with its content type. Keys are built from the MD5 of the
// bytes, so each test derives the key from the content it sends. The later tests also look into
// the objects folder and the store, where a file and its record must agree with what was answered.
constexpr int kAccount = 2;
// Only the opening and closing bytes are those of a real JPEG; the rest is filler. The sizes
// matter to the limits test: 4 + 2000 + 2 = 2006 bytes here, and 8 + 500 = 508 for the PNG.
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(2000, 'j') + std::string("\xFF\xD9", 2);
const std::string kPng = std::string("\x89PNG\r\n\x1A\n", 8) + std::string(500, 'p');
const std::string kHtml = "<html><script>alert(document.cookie)</script></html>";

class ObjectStorageTest : public BackendServerTest {
protected:
    std::string uploadToken(const std::string& uid) {
        return callAs(uid, kAccount, 16, kit::Value{{"ttype", 2}})["token"].stringValue();
    }
    // An empty token means a fresh one for user 10086, so this helper cannot send a request
    // without a token. The default type says nothing about the content, which leaves the server to
    // judge the bytes.
    std::shared_ptr<Answer> upload(const std::string& key, const std::string& bytes,
                                   const std::string& type = "application/octet-stream", std::string token = "") {
        if (token.empty()) token = uploadToken("10086");
        kit::HttpRequest up;
        up.url = "http://" + server_->hostAndPort() + "/storage/upload";
        up.multipart = true;
        up.form = {{"key", key}, {"token", token}};
        up.file = kit::HttpFilePart{"file", "a", type, bytes};
        return exchange(up);
    }
    // The request is sent directly instead of through exchange() because the response headers are
    // needed. The callback holds the answer by shared pointer, so a late reply still has somewhere
    // to write; type is a bare pointer and must outlive the request. Header names are compared in
    // lower case, as HTTP does not fix their case.
    std::shared_ptr<Answer> fetch(const std::string& key, std::string* type = nullptr) {
        kit::HttpRequest get;
        get.method = kit::HttpRequest::Method::Get;
        get.url = "http://" + server_->hostAndPort() + "/storage/files/" + key;
        auto answer = std::make_shared<Answer>();
        kit::HttpClient::send(get, [answer, type](const kit::HttpResponse* r, const kit::HttpError&) {
            answer->done = true;
            // Without a response the request is still marked done, so the wait ends at once and
            // the status checks fail instead of a timeout.
            if (!r) return;
            answer->status = r->status;
            answer->body = r->body;
            for (const auto& [name, value] : r->headers) {
                if (type && kit::text::toLower(name) == "content-type") *type = value;
            }
        });
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return answer->done; }, kit::testing::kRealWait));
        return answer;
    }
};

TEST_F(ObjectStorageTest, OnlyASignedInUserGetsAnUploadTokenAndNoOneCanGuessAToken) {
    EXPECT_EQ(uploadToken("visit"), "");
    EXPECT_EQ(uploadToken(""), "");
    const std::string mine = uploadToken("10086");
    EXPECT_EQ(mine.size(), 32u);
    // Every request gets a new token, even for the same user. The first one is still accepted by
    // the upload below, so issuing another does not cancel it.
    EXPECT_NE(mine, uploadToken("10086"));
    EXPECT_EQ(mine.find("10086"), std::string::npos);
    const std::string png = "post/" + kit::digest::md5Hex(kPng);
    // This token has the right length and alphabet but was never issued, hence 401. The same
    // upload then passes with a real token, so nothing else about it was at fault.
    EXPECT_EQ(upload(png, kPng, "image/png", "0123456789abcdef0123456789abcdef")->status, 401);
    EXPECT_EQ(upload(png, kPng, "image/png", mine)->status, 200);

    // The chat broker takes a user's chat token as the user: it is no function of the user id.
    auto chatToken = [&](const std::string& uid) {
        return callAs(uid, kAccount, 16, kit::Value{{"ttype", 1}})["token"].stringValue();
    };
    const std::string first = chatToken("10086"), again = chatToken("10086"), other = chatToken("2666");
    EXPECT_EQ(first.size(), 32u);
    EXPECT_NE(first, again);
    EXPECT_NE(first, other);
    EXPECT_EQ(first.find("10086"), std::string::npos);
}

TEST_F(ObjectStorageTest, AnObjectIsItsBytesAndOnlyPicturesAndClipsAreKept) {
    const std::string victim = "post/" + kit::digest::md5Hex(kJpeg);
    ASSERT_EQ(upload(victim, kJpeg)->status, 200);
    struct Case {
        const char* what;
        std::string key;
        std::string bytes;
        std::string type;
        int status;
    };
    // A key must be one folder and the full MD5 of the bytes, with an extension allowed; anything
    // else gets 400, even a real picture under another picture's key or a hash cut to 12 digits.
    // With a good key the content decides: 415 if the bytes are no picture, or if a picture is
    // declared as a page. Sending the same bytes again is accepted.
    const Case cases[] = {
        {"other bytes under the victim's key", victim, kHtml, "text/html", 400},
        {"a picture under the victim's key", victim, kPng, "image/png", 400},
        {"another user's avatar", "avatar/10086.jpg", kJpeg, "image/jpeg", 400},
        {"a short hash", "avatar/10086-" + kit::digest::md5Hex(kJpeg).substr(0, 12) + ".jpg", kJpeg, "image/jpeg", 400},
        {"a key outside one folder", "../" + kit::digest::md5Hex(kJpeg), kJpeg, "image/jpeg", 400},
        {"a page under its own hash", "post/" + kit::digest::md5Hex(kHtml), kHtml, "text/html", 415},
        {"a page that says it is a picture", "post/" + kit::digest::md5Hex(kHtml), kHtml, "image/jpeg", 415},
        {"a picture that says it is a page", "post/" + kit::digest::md5Hex(kPng), kPng, "text/html", 415},
        {"the same picture again", victim, kJpeg, "application/octet-stream", 200},
        {"a picture with an extension", "post/" + kit::digest::md5Hex(kPng) + ".png", kPng, "image/png", 200},
    };
    for (const Case& c : cases) EXPECT_EQ(upload(c.key, c.bytes, c.type)->status, c.status) << c.what;

    std::string type;
    // The picture was uploaded as a plain octet stream and comes back as image/jpeg with its first
    // bytes, so the type is found from the content and the refused uploads changed nothing.
    auto kept = fetch(victim, &type);
    EXPECT_EQ(kept->status, 200);
    EXPECT_EQ(kept->body, kJpeg);
    EXPECT_EQ(type, "image/jpeg");
    EXPECT_EQ(fetch("post/" + kit::digest::md5Hex(kHtml))->status, 404);
    EXPECT_EQ(fetch("post/" + kit::digest::md5Hex(kPng) + ".png", &type)->body, kPng);
    EXPECT_EQ(type, "image/png");
}

TEST_F(ObjectStorageTest, ObjectsAreKeptInTheObjectsFolderNotInMemory) {
    const std::string dir = home() + "/objects";
    std::filesystem::create_directories(dir);
    server_->setObjectsDir(dir);
    const std::string key = "post/" + kit::digest::md5Hex(kJpeg);
    ASSERT_EQ(upload(key, kJpeg)->status, 200);
    // The file is named by the hash alone, without the "post/" of the key.
    EXPECT_EQ(kit::file::read(dir + "/" + kit::digest::md5Hex(kJpeg)), kJpeg);
    server_->withStore([&](Store& store) {
        const kit::Value& object = store.at("storage_objects")[key];
        // The record in the store describes the object by its size and leaves the bytes to the
        // file.
        EXPECT_FALSE(object.has("bytes"));
        EXPECT_EQ(object["size"].integerValue(), std::int64_t(kJpeg.size()));
    });
    EXPECT_EQ(fetch(key)->body, kJpeg);
}

TEST_F(ObjectStorageTest, AnUploadPastItsLimitsIsRefusedAndNothingIsKept) {
    const std::string dir = home() + "/objects";
    std::filesystem::create_directories(dir);
    // The file limit is exactly the JPEG's 2006 bytes and the user limit 2106, so one JPEG fits
    // and leaves room for 100 bytes more.
    settings_["storage"]["max_file_bytes"] = std::int64_t(kJpeg.size());
    settings_["storage"]["max_user_bytes"] = std::int64_t(kJpeg.size() + 100);
    // The limits are in the settings before the restart, and the folder is given after it, to the
    // server that the uploads go to.
    restartWith({});
    server_->setObjectsDir(dir);
    const std::string jpeg = "post/" + kit::digest::md5Hex(kJpeg), png = "post/" + kit::digest::md5Hex(kPng);
    // 4 + 2006 = 2010 bytes, just 4 over the file limit.
    const std::string big = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(kJpeg.size(), 'b');
    const std::string bigKey = "post/" + kit::digest::md5Hex(big);

    EXPECT_EQ(upload(bigKey, big)->status, 413) << "a file over the file limit";
    ASSERT_EQ(upload(jpeg, kJpeg)->status, 200);
    // 2006 + 508 = 2514 is past the 2106 allowed to the user, although the PNG alone is well under
    // the file limit.
    EXPECT_EQ(upload(png, kPng)->status, 413) << "a second file past the user's room";
    EXPECT_EQ(upload(jpeg, kJpeg)->status, 200) << "what is kept already costs nothing";
    // These checks must come before the last upload, which stores the same PNG for another user;
    // after it the picture would be found.
    for (const std::string& refused : {bigKey, png}) EXPECT_EQ(fetch(refused)->status, 404) << refused;
    EXPECT_FALSE(std::filesystem::exists(dir + "/" + kit::digest::md5Hex(kPng)));
    EXPECT_FALSE(std::filesystem::exists(dir + "/" + kit::digest::md5Hex(big)));
    // The room is each user's own.
    EXPECT_EQ(upload(png, kPng, "image/png", uploadToken("2666"))->status, 200);
    server_->withStore([&](Store& store) {
        // Exactly one JPEG is counted, though it was sent twice, and neither refused file adds to
        // the sum. The PNG is charged only to the user whose upload was taken.
        EXPECT_EQ(UploadRecords::bytesOf(store, "10086"), std::int64_t(kJpeg.size()));
        EXPECT_EQ(UploadRecords::bytesOf(store, "2666"), std::int64_t(kPng.size()));
    });
}

}  // namespace
}  // namespace backend::testing
