// Recordings of live rooms: the RTMP server's report turns a recording room
// into a replay with a new video id, only for files in the recording folder,
// and the replay is served by account and video id with byte ranges; only
// the recordings a room names (or awaits) are kept.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Text.h"
#include "tests/backend/BackendServerFixture.h"
#include "tests/backend/ProcessMemory.h"
#include "tests/backend/RawConnection.h"

namespace backend::testing {
namespace {

// Reports finished stream recordings to a running back end over HTTP and checks what becomes of
// them. A report passes its secret and path checks, gets the next "rec" number, and is attached to
// the stream's rooms whose status is 4; fetches under /replay then read it back. The tests prepare
// and inspect the server through its store, so SetUp must have written the folder, secret and
// rooms before a report can succeed. Room positions 0, 1 and 2 in that list carry meaning
// throughout.
const std::string kSecret = "9f0575e7b34f081f331a48bb953fccae";

class LiveRecordingsTest : public BackendServerTest {
protected:
    std::string recordDir, recording;
    std::string bytes;

    // The three rooms cover the choices a report has to make: room 0 is this stream awaiting its
    // recording, room 1 is the same stream still live, and room 2 awaits a recording of another
    // stream. The 1000 bytes cycle through the alphabet, so a range cut a few bytes off shows up
    // as a wrong body. secret.flv really exists outside the recording folder, so refusing it can't
    // be put down to a missing file.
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
            live["record_secret"] = kSecret;
            live["rooms"] = kit::Value::array({kit::Value{{"uid", "20017"}, {"status", 4}},
                                               kit::Value{{"uid", "20017"}, {"status", 2}},
                                               kit::Value{{"uid", "30001"}, {"status", 4}}});
        });
    }
    // The secret travels in the URL's query while name and path go in the form. Tests of the
    // secret replace the whole query, including its question mark.
    std::shared_ptr<Answer> recordDone(const std::string& name, const std::string& path,
                                       const std::string& query = "?secret=" + kSecret) {
        kit::HttpRequest req;
        req.url = "http://" + server_->hostAndPort() + "/live/record_done" + query;
        req.form = {{"call", "record_done"}, {"name", name}, {"path", path}};
        return exchange(req);
    }
    // An empty range sends no Range header at all, which is what makes the plain 200 case differ
    // from "bytes=0-".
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
    // The second path begins with the recording folder's own name and only leaves it through "..",
    // so comparing prefixes of the raw text would accept it. The refusals must also use up no
    // number, since the first good report is still expected to be rec1.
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
    // Room 0 now has status 5, so no room of this stream is waiting any more, yet the repeated
    // report is answered with a fresh id instead of an error or the old one.
    EXPECT_NE(recordDone("20017", recording)->body.find("rec2"), std::string::npos);
}

TEST_F(LiveRecordingsTest, OnlyTheStreamServersReportWithItsSecretIsTaken) {
    // Near misses of the secret: one character short, one character long, the right value under
    // another key, and a wrong value of the right length.
    for (const std::string& query : {std::string(""), std::string("?secret="), "?secret=" + kSecret.substr(1),
                                     "?secret=" + kSecret + "0", "?key=" + kSecret,
                                     "?secret=" + std::string(kSecret.size(), '0')}) {
        EXPECT_EQ(recordDone("20017", recording, query)->status, 403) << query;
    }
    // Refusal must come before any change: room 0 still waits and no table of videos has been
    // created.
    server_->withStore([&](Store& store) {
        EXPECT_EQ(store.at("live")["rooms"].at(0)["status"].intValue(), 4);
        EXPECT_FALSE(store.at("live")["videos"].isDict());
    });
    // A store without a secret takes no report at all.
    server_->withStore([&](Store& store) { store.at("live")["record_secret"] = ""; });
    EXPECT_EQ(recordDone("20017", recording, "?secret=")->status, 403);
}

TEST_F(LiveRecordingsTest, ReplaysAreServedByAccountAndVideoIdWithRanges) {
    ASSERT_EQ(recordDone("20017", recording)->status, 200);
    const std::string path = "/replay/" + account() + "/rec1";
    // Offsets in a range are inclusive and count from 0, so 10-19 is ten bytes and the last valid
    // offset is 999. "-5" means the final five bytes, 995 to 999, and an end beyond the file, as
    // in 995-5000, is cut back to 999. A start of 1000 has nothing to send and gives 416, as does
    // a range that can't be parsed.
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
    // An unknown id, another account, a path that climbs out and a missing id all get the same
    // 404.
    for (const std::string& bad : {"/replay/" + account() + "/rec9", std::string("/replay/otheracct/rec1"),
                                   "/replay/" + account() + "/../../etc/passwd", "/replay/" + account()}) {
        EXPECT_EQ(fetch(bad)->status, 404) << bad;
    }
}

TEST_F(LiveRecordingsTest, AReplayOfAnEarlierRunPlaysInALaterRunOnTheSameStore) {
    const std::string database = home() + "/kept/store.sqlite";
    kit::HttpClient::cancelAll();
    server_->stop();
    // This server works on a store at a path of its own, so the folder, secret and room that SetUp
    // wrote to the earlier server's store are written again below.
    server_ = std::make_unique<BackendServer>(settings_, fixtures_, ServerLimits{}, database);
    ASSERT_TRUE(server_->start());
    server_->withStore([&](Store& store) {
        store.at("live")["record_dir"] = recordDir;
        store.at("live")["record_secret"] = kSecret;
        store.at("live")["rooms"] = kit::Value::array({kit::Value{{"uid", "20017"}, {"status", 4}}});
    });
    ASSERT_EQ(recordDone("20017", recording)->status, 200);

    // The run ends, and its stream server's folder goes with it.
    kit::HttpClient::cancelAll();
    server_->stop();
    // With the original file deleted, the replay can only come from a copy the server made when
    // the report arrived.
    std::filesystem::remove_all(recordDir);
    // Nothing is written to this store before the fetch: the video's entry has to come from the
    // database file the previous server left.
    server_ = std::make_unique<BackendServer>(settings_, fixtures_, ServerLimits{}, database);
    ASSERT_TRUE(server_->start());
    auto a = fetch("/replay/" + account() + "/rec1");
    EXPECT_EQ(a->status, 200);
    EXPECT_EQ(a->body, bytes);
}

TEST_F(LiveRecordingsTest, OnlyRecordingsARoomNamesOrAwaitsAreKeptBesideTheStore) {
    std::string folder;
    server_->withStore([&](Store& store) {
        folder = store.folder() + "/recordings";
        // A copy an earlier run kept of a stream no room lists.
        store.at("live")["videos"]["rec7"] = kit::Value{{"file", "recordings/rec7.flv"}, {"stream", "40001"}};
        // The counter holds the last number used, so the three reports below become rec8, rec9 and
        // rec10.
        store.at("live")["next_video"] = 7;
    });
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(kit::file::writeAtomically(folder + "/rec7.flv", "earlier run"));
    // Reads the folder anew at each call. The set removes the directory's unspecified order from
    // the comparison.
    auto kept = [&] {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
        return names;
    };
    // Taken by the recording room: kept; the earlier run's unnamed copy goes.
    ASSERT_EQ(recordDone("20017", recording)->status, 200);
    EXPECT_EQ(kept(), (std::set<std::string>{"rec8.flv"}));
    // The stand-in's live room is recorded too, and no list names that.
    ASSERT_EQ(recordDone("20017", recording)->status, 200);
    EXPECT_EQ(kept(), (std::set<std::string>{"rec8.flv"}));
    EXPECT_EQ(fetch("/replay/" + account() + "/rec9")->status, 404);
    // An anchor's own broadcast still on will take its recording when it ends.
    server_->withStore([&](Store& store) { store.at("live")["rooms"].at(1)["start"] = 1.0; });
    ASSERT_EQ(recordDone("20017", recording)->status, 200);
    EXPECT_EQ(kept(), (std::set<std::string>{"rec8.flv", "rec10.flv"}));
    server_->withStore([&](Store& store) {
        std::set<std::string> videos;
        for (const auto& [id, v] : store.at("live")["videos"].dict_()) videos.insert(id);
        EXPECT_EQ(videos, (std::set<std::string>{"rec8", "rec10"}));
    });
    EXPECT_EQ(fetch("/replay/" + account() + "/rec8")->body, bytes);
}

// A recording of the given size, almost all of it a hole, ending in tail.
void writeSparse(const std::string& path, std::uintmax_t size, const std::string& tail) {
    // Seeking past the end before writing makes the file exactly size bytes long while filling
    // little disk. size must be at least the tail's length, or the unsigned subtraction wraps. The
    // stream closes on return, so the bytes are written out before a report names the file.
    std::ofstream out(path, std::ios::binary);
    out.seekp(std::streamoff(size - tail.size()));
    out << tail;
}

TEST_F(LiveRecordingsTest, ALargeReplayIsServedFromTheFileInPieces) {
    const std::string tail = "the last bytes of a long drive";
    // Past 256 MiB: a small range of it is served all the same.
    const std::uintmax_t hugeSize = std::uintmax_t(300) << 20;
    writeSparse(recordDir + "/20017-2.flv", hugeSize, tail);
    ASSERT_EQ(recordDone("20017", recordDir + "/20017-2.flv")->status, 200);
    // The tail is 30 bytes, so the range starts at 314572800 - 30 = 314572770 and runs to the end.
    auto a = fetch("/replay/" + account() + "/rec1", "bytes=" + std::to_string(hugeSize - tail.size()) + "-");
    EXPECT_EQ(a->status, 206);
    EXPECT_EQ(a->body, tail);

    // Whole: every byte goes out while the server's memory stays far below the file's size.
    const std::uintmax_t size = std::uintmax_t(48) << 20;
    writeSparse(recordDir + "/20017-3.flv", size, tail);
    // The first report moved room 0 to status 5. Another room has to wait for this file, or its
    // copy would not be kept and rec2 could not be fetched.
    server_->withStore([&](Store& store) { store.at("live")["rooms"].at(1)["status"] = 4; });
    ASSERT_EQ(recordDone("20017", recordDir + "/20017-3.flv")->status, 200);
    // The peak is reset before the baseline is read; otherwise an earlier, higher peak could hide
    // what this transfer adds.
    resetPeakMemory();
    const long before = statusKilobytes("VmHWM");
    RawConnection conn(server_->port());
    ASSERT_TRUE(conn.send("GET /replay/" + account() + "/rec2 HTTP/1.1\r\nHost: " + server_->hostAndPort() + "\r\n\r\n"));
    std::string head;
    // The server runs inside the test process, so the reply is counted instead of stored: a 48 MiB
    // body held here would raise the very peak being measured. The count includes the response
    // head, hence strictly more than the file's size.
    const std::size_t got = conn.countUntilClosed(30, 64, head);
    EXPECT_TRUE(kit::text::startsWith(head, "HTTP/1.1 200")) << head;
    EXPECT_GT(got, size);
    EXPECT_LT(statusKilobytes("VmHWM") - before, 16 * 1024) << "kB more at the peak";
}

}  // namespace
}  // namespace backend::testing
