#pragma once
// A stand-in back end on an ephemeral port with a few fixtures of its own,
// and requests signed the way the client signs them.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "backend/server/BackendServer.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Gzip.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/RunLoop.h"
#include "kit/net/HttpClient.h"
#include "kit/testing/RealWait.h"
#include "tests/support/FoundationFixture.h"

namespace backend::testing {

using backend::BackendServer;

struct Answer {
    bool done = false;
    int status = 0;
    std::string body;
    kit::HttpError error;
};

class BackendServerTest : public kit::testsupport::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        fixtures_ = home() + "/fixtures";
        writeFixture("vantrel_news/7-op1.json", R"({"result":{"status":1,"reason":""},"list":["one"]})");
        writeFixture("vantrel_news/7-op2.json", R"({"result":{"status":1,"reason":""},"list":["two"]})");
        writeFixture("vantrel_news/7.json", R"({"result":{"status":1,"reason":""},"list":["plain"]})");
        auto bytes = kit::file::read(BackendServer::defaultSettingsFile());
        ASSERT_TRUE(bytes);
        settings_ = kit::json::parse(*bytes).value_or(kit::Value());
        server_ = std::make_unique<BackendServer>(settings_, fixtures_);
        ASSERT_TRUE(server_->start());
    }

    // A fresh server on the shipped fixtures (backend/fixtures) in place of the test's own.
    void restartOnShippedFixtures() {
        kit::HttpClient::cancelAll();
        server_->stop();
        server_ = std::make_unique<BackendServer>(settings_, BackendServer::defaultFixturesDir());
        ASSERT_TRUE(server_->start());
    }

    // A fresh server with other limits in place of the fixture's.
    void restartWith(const backend::ServerLimits& limits) {
        kit::HttpClient::cancelAll();
        server_->stop();
        server_ = std::make_unique<BackendServer>(settings_, fixtures_, limits);
        ASSERT_TRUE(server_->start());
    }

    void TearDown() override {
        kit::HttpClient::cancelAll();
        server_->stop();
        FoundationTest::TearDown();
    }

    void writeFixture(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(fixtures_ + "/" + rel).parent_path());
        ASSERT_TRUE(kit::file::writeAtomically(fixtures_ + "/" + rel, text));
    }

    const kit::Value& service(int index) const { return settings_["backend"]["services"].at(index); }

    std::string url(int index, std::int64_t funid) const {
        return "http://" + server_->hostAndPort() + "/" + service(index)["prefix"].stringValue() +
               "/common?funid=" + std::to_string(funid) + "&rd=1773540000";
    }

    // A request signed the way the client signs it.
    kit::HttpRequest signedRequest(int index, std::int64_t funid, const kit::Value& data) const {
        return signedText(index, funid, kit::json::write(data).value_or(""));
    }
    // The same for a "data" text as it is, whatever bytes it holds.
    kit::HttpRequest signedText(int index, std::int64_t funid, const std::string& text) const {
        std::string salt = service(index)["salt"].stringValue();
        kit::HttpRequest req;
        req.url = url(index, funid);
        req.form = {{"data", text},
                    {"sign", kit::digest::md5Hex(salt + text + salt)},
                    {"pkey", service(index)["pkey"].stringValue()},
                    {"handle", "0"},
                    {"shandle", "1"}};
        return req;
    }

    static void setField(kit::HttpRequest& req, const std::string& name, const std::string& value) {
        for (auto& [k, v] : req.form) {
            if (k == name) v = value;
        }
    }

    std::shared_ptr<Answer> send(kit::HttpRequest req) {
        auto answer = std::make_shared<Answer>();
        kit::HttpClient::send(std::move(req), [answer](const kit::HttpResponse* r, const kit::HttpError& e) {
            answer->done = true;
            answer->error = e;
            if (r) {
                answer->status = r->status;
                answer->body = r->body;
            }
        });
        return answer;
    }

    std::shared_ptr<Answer> exchange(kit::HttpRequest req) {
        auto answer = send(std::move(req));
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return answer->done; }, kit::testing::kRealWait));
        return answer;
    }

    // The gzip JSON reply of a service, or null.
    static kit::Value reply(const Answer& a) {
        auto text = kit::gzip::inflate(a.body);
        if (!text) return {};
        return kit::json::parse(*text).value_or(kit::Value());
    }

    // The essentials of the default header every client request carries.
    static kit::Value header() {
        return kit::Value{{"uid", "visit"}, {"app", "1"}, {"pversion", "5"}, {"cversion", "31"},
                          {"requesttime", "1773540000"}, {"dpi", "375*667"}};
    }

    // A service call signed in as uid ("" for a visitor header's "uid"), and its reply.
    kit::Value callAs(const std::string& uid, int index, std::int64_t funid, kit::Value data) {
        kit::Value head = header();
        head["uid"] = uid;
        data["phead"] = head;
        auto answer = exchange(signedRequest(index, funid, data));
        return answer && answer->status == 200 ? reply(*answer) : kit::Value();
    }

    static kit::Value newsData(kit::Value opType) {
        kit::Value d{{"phead", header()}};
        if (!opType.isNull()) d["op_type"] = opType;
        return d;
    }

    std::string fixtures_;
    kit::Value settings_;
    std::unique_ptr<BackendServer> server_;
};

}  // namespace backend::testing
