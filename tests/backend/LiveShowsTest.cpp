// Rooms as anchors make them: the list by type with the asker's own room,
// going live, booking, an unfinished room, and the end with its figures.

#include <gtest/gtest.h>

#include <string>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Text.h"
#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace live_shows_test {

// Drives a room through its life as an anchor does, by creating or booking it, going live and
// ending it, and compares the answers with what the store holds. All requests use one function id,
// with op_type choosing between list, create and status change. Answers and stored rooms use
// related but separate status numbers, so several tests read both. Each test restarts the server
// on the default fixtures, and the expected ids and counts come from there.
class LiveShowsTest : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        kit::HttpClient::cancelAll();
        server_->stop();
        server_ = std::make_unique<BackendServer>(settings_, BackendServer::defaultFixturesDir());
        ASSERT_TRUE(server_->start());
    }
    // With an empty uid the head goes out as the fixture made it, which is how the tests ask as a
    // visitor.
    kit::Value call(const std::string& uid, kit::Value data) {
        kit::Value head = header();
        if (!uid.empty()) head["uid"] = uid;
        data["phead"] = head;
        auto answer = exchange(signedRequest(0, 27, data));
        EXPECT_EQ(answer->status, 200);
        return reply(*answer);
    }
    kit::Value page(const std::string& uid, int type, int pageid) {
        return call(uid, kit::Value{{"op_type", 1}, {"status", type}, {"pageid", pageid}});
    }
    // The title is URL-encoded as the request format expects, so limits on its length apply to the
    // decoded text.
    kit::Value create(const std::string& uid, const std::string& title, kit::Value bitrate = 250000) {
        return call(uid, kit::Value{{"op_type", 2}, {"status", 2}, {"topic", kit::text::urlEncode(title)}, {"url", ""},
                                    {"bitrate", bitrate}, {"orientation", 0}});
    }
    // The time is sent in milliseconds but is cut to a whole second before the multiplication, so
    // it can lie up to a second earlier than asked.
    kit::Value book(const std::string& uid, double secondsAhead) {
        const auto at = std::int64_t(kit::Clock::now() + secondsAhead) * 1000;
        return call(uid, kit::Value{{"op_type", 2}, {"status", 1}, {"topic", "%E5%91%A8%E6%9C%AB"}, {"url", ""}, {"time", at}});
    }
    kit::Value status(const std::string& uid, int s, std::int64_t id) {
        return call(uid, kit::Value{{"op_type", 3}, {"status", s}, {"id", std::to_string(id)}});
    }
    // Reads the room from the store itself and not from an answer. If no room has the id, the
    // result is a default Value.
    kit::Value room(std::int64_t id) {
        kit::Value found;
        server_->withStore([&](Store& store) {
            for (const kit::Value& r : store.at("live")["rooms"].arr()) {
                if (r["id"].integerValue() == id) found = r;
            }
        });
        return found;
    }
};

TEST_F(LiveShowsTest, EachTypeComesFifteenAPageNewestFirst) {
    // Type 0 lists every type: 19 rooms, 15 on page 1 and 4 on page 2, which therefore starts at
    // 39 - 15 = 24. Types 2 and 5 narrow the list to rooms of that status.
    struct Case {
        int type;
        int pageid;
        std::size_t rooms;
        std::int64_t firstId;
    } cases[] = {{0, 1, 15, 39}, {0, 2, 4, 24}, {0, 3, 0, 0}, {2, 1, 3, 39}, {5, 1, 8, 36}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.pageid));
        const kit::Value r = page("10086", c.type, c.pageid);
        EXPECT_EQ(r["result"]["status"].intValue(), 1);
        ASSERT_EQ(r["liveShowDetails"].size(), c.rooms);
        for (const kit::Value& shown : r["liveShowDetails"].arr()) {
            if (c.type != 0) {
                EXPECT_EQ(shown["status"].intValue(), c.type);
            }
        }
        if (c.rooms) {
            EXPECT_EQ(r["liveShowDetails"].at(0)["id"].integerValue(), c.firstId);
        }
    }
    const kit::Value first = page("", 0, 1)["liveShowDetails"].at(0);
    EXPECT_EQ(first["topic"], kit::Value("青衫自驾 318国道"));
    EXPECT_EQ(first["uid"], kit::Value("10087"));
}

TEST_F(LiveShowsTest, TheListCarriesTheAskersOwnPendingRoom) {
    // The demo account has nothing pending; the second account left a room open.
    EXPECT_EQ(page("10086", 0, 1)["status"].intValue(), 0);
    EXPECT_FALSE(page("10086", 0, 1).has("id"));
    const kit::Value open = page("10087", 0, 1);
    // -3 marks a room left open, and the id beside it tells the anchor which one.
    EXPECT_EQ(open["status"].intValue(), -3);
    EXPECT_EQ(open["id"].integerValue(), 39);

    const kit::Value booked = book("10086", 3600);
    EXPECT_EQ(booked["status"].intValue(), 1);
    // The list asked for is of type 2, yet the asker's own booking, status 1, still comes along at
    // the top level of the answer.
    const kit::Value mine = page("10086", 2, 1);
    EXPECT_EQ(mine["status"].intValue(), 1);
    EXPECT_EQ(mine["id"], booked["id"]);
    // Two seconds of slack cover the fraction cut off in book() and the time between the two clock
    // readings.
    EXPECT_NEAR(double(mine["showtime"].integerValue()) / 1000, kit::Clock::now() + 3600, 2);
    // A second booking is refused while one is pending.
    EXPECT_EQ(book("10086", 7200)["status"].intValue(), 0);
}

TEST_F(LiveShowsTest, CreatingWhileARoomIsOpenAnswersItsId) {
    const kit::Value made = create("10086", "新车提车现场");
    ASSERT_EQ(made["status"].intValue(), 2);
    const std::int64_t id = made["id"].integerValue();
    const kit::Value again = create("10086", "再开一场");
    EXPECT_EQ(again["status"].intValue(), -3);
    EXPECT_EQ(again["id"].integerValue(), id);
    EXPECT_FALSE(again["message"].stringValue().empty());
    // Closing the open one lets a new room start.
    EXPECT_EQ(status("10086", 3, id)["status"].intValue(), 3);
    EXPECT_EQ(create("10086", "再开一场")["status"].intValue(), 2);
}

TEST_F(LiveShowsTest, ALiveRoomEndsWithItsFiguresAndWaitsForItsRecording) {
    const std::int64_t id = create("10086", "夜游外滩")["id"].integerValue();
    EXPECT_EQ(status("10086", 2, id)["status"].intValue(), 2);
    EXPECT_EQ(room(id)["status"].intValue(), 2);
    const kit::Value end = status("10086", 3, id);
    EXPECT_EQ(end["status"].intValue(), 3);
    EXPECT_GE(end["duration"].integerValue(), 0);
    EXPECT_EQ(end["viewership"].integerValue(), 0);
    // The answer reports 3, while the stored room moves to 4 because it was live and a recording
    // is still to come. Room 39 below never went live here, so it is stored as 3 directly.
    EXPECT_EQ(room(id)["status"].intValue(), 4);
    // Over is over; and only the anchor may change a room.
    EXPECT_EQ(status("10086", 2, id)["status"].intValue(), 0);
    // A room that never went live in this run is simply over.
    EXPECT_EQ(status("10087", 3, 39)["status"].intValue(), 3);
    EXPECT_EQ(room(39)["status"].intValue(), 3);
    EXPECT_EQ(status("10086", 3, 31)["status"].intValue(), 0);
}

TEST_F(LiveShowsTest, BadRequestsAreRefusedAndRatesKeptSane) {
    // The refused titles must leave no room behind: 10088 is used for all of them and then
    // succeeds with "rate 0", where an open room would have answered -3. The later cases need new
    // users because each created room stays open. A rate of 0 becomes the default 250000, 2 is
    // raised to 100000 and 90000000 is lowered to 4000000.
    struct Case {
        const char* what;
        std::string uid;
        std::string title;
        kit::Value bitrate;
        int status;
        std::int64_t storedRate;
    } cases[] = {
        {"visitor", "", "标题", 250000, 0, 0},
        {"blank title", "10088", "   ", 250000, 0, 0},
        {"21 units", "10088", std::string(21, 'a'), 250000, 0, 0},
        {"rate 0", "10088", "a", 0, 2, 250000},
        {"rate 2", "10089", "b", 2, 2, 100000},
        {"millions", "10090", "c", 90000000, 2, 4000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const kit::Value r = create(c.uid, c.title, c.bitrate);
        EXPECT_EQ(r["status"].intValue(), c.status);
        if (c.status == 2) {
            EXPECT_EQ(room(r["id"].integerValue())["bitrate"].integerValue(), c.storedRate);
        }
    }
    // Bookings from 10 minutes to a day ahead.
    EXPECT_EQ(book("10095", 60)["status"].intValue(), 0);
    EXPECT_EQ(book("10095", 90000)["status"].intValue(), 0);
    EXPECT_EQ(book("10095", 600)["status"].intValue(), 1);
}

}  // namespace live_shows_test
}  // namespace backend::testing
