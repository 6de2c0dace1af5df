// Recordings of live rooms: the RTMP server's report turns a recording room
// into a replay with a new video id, only for files in the recording folder,
// and the replay is served by account and video id with byte ranges.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kit/foundation/FileIO.h"
#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace {

class LiveRecordingsTest : public BackendServerTest {
protected:
    std::string recordDir, recording;
    std::string bytes;

    void SetUp() override {
        BackendServerTest::SetUp();
        recordDir = home() + "/recordings";
        std::filesystem::create_directories(recordDir);
        recording = recordDir + "/20017-1.flv";
        for (int i = 0; i < 1000; ++i) bytes += char('a' + i % 26);
        ASSERT_TRUE(kit::file::writeAtomically(recording, bytes));
        ASSERT_TRUE(kit::file::writeAtomically(home() + "/secret.flv", "outside"));
        server_->withStore([&](Store& store) {
            kit::Value& live = store.at("live");
            live["record_dir"] = recordDir;
            live["rooms"] = kit::Value::array({kit::Value{{"uid", "20017"}, {"status", 4}},
                                               kit::Value{{"uid", "20017"}, {"status", 2}},
                                               kit::Value{{"uid", "30001"}, {"status", 4}}});
        });
    }
    std::shared_ptr<Answer> recordDone(const std::string& name, const std::string& path) {
        kit::HttpRequest req;
        req.url = "http://" + server_->hostAndPort() + "/live/record_done";
        req.form = {{"call", "record_done"}, {"name", name}, {"path", path}};
        return exchange(req);
    }
    std::shared_ptr<Answer> fetch(const std::string& path, const std::string& range = "") {
        kit::HttpRequest req;
        req.method = kit::HttpRequest::Method::Get;
        req.url = "http://" + server_->hostAndPort() + path;
        if (!range.empty()) req.headers.emplace_back("Range", range);
        return exchange(req);
    }
    std::string account() const { return settings_["live"]["player_account"].stringValue(); }
};

TEST_F(LiveRecordingsTest, AReportedRecordingTurnsItsRecordingRoomsIntoReplays) {
    for (const std::string& outside : {home() + "/secret.flv", recordDir + "/../secret.flv", std::string("/etc/passwd"),
                                       recordDir + "/missing.flv", std::string("")}) {
        EXPECT_EQ(recordDone("20017", outside)->status, 400) << outside;
    }
    auto answer = recordDone("20017", recording);
    ASSERT_EQ(answer->status, 200);
    EXPECT_NE(answer->body.find("rec1"), std::string::npos);
    server_->withStore([&](Store& store) {
        const kit::Value& rooms = store.at("live")["rooms"];
        EXPECT_EQ(rooms.at(0)["status"].intValue(), 5);
        EXPECT_EQ(rooms.at(0)["recordID"].stringValue(), "rec1");
        EXPECT_EQ(rooms.at(1)["status"].intValue(), 2);  // live, not recording
        EXPECT_EQ(rooms.at(2)["status"].intValue(), 4);  // another stream
    });
    EXPECT_NE(recordDone("20017", recording)->body.find("rec2"), std::string::npos);
}

TEST_F(LiveRecordingsTest, ReplaysAreServedByAccountAndVideoIdWithRanges) {
    ASSERT_EQ(recordDone("20017", recording)->status, 200);
    const std::string path = "/replay/" + account() + "/rec1";
    struct Case {
        std::string range;
        int status;
        std::string body;
    } cases[] = {
        {"", 200, bytes},
        {"bytes=0-", 206, bytes},
        {"bytes=10-19", 206, bytes.substr(10, 10)},
        {"bytes=990-", 206, bytes.substr(990)},
        {"bytes=-5", 206, bytes.substr(995)},
        {"bytes=995-5000", 206, bytes.substr(995)},
        {"bytes=1000-", 416, ""},
        {"bytes=abc", 416, ""},
    };
    for (const Case& c : cases) {
        auto a = fetch(path, c.range);
        EXPECT_EQ(a->status, c.status) << c.range;
        if (c.status != 416) {
            EXPECT_EQ(a->body, c.body) << c.range;
        }
    }
    for (const std::string& bad : {"/replay/" + account() + "/rec9", std::string("/replay/otheracct/rec1"),
                                   "/replay/" + account() + "/../../etc/passwd", "/replay/" + account()}) {
        EXPECT_EQ(fetch(bad)->status, 404) << bad;
    }
}

}  // namespace
}  // namespace backend::testing
