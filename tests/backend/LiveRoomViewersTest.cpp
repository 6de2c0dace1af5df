// What viewers ask of a room: the check that admits them (with their
// relation to the anchor) or turns them away, the stored comments a page of
// 15 at a time, and commenting, which stores the comment first.

#include <gtest/gtest.h>

#include <string>

#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace live_room_viewers_test {

// Sends viewers' requests to the back end and checks the answers against the rooms and comments of
// the shipped fixtures, on which the ids and counts used here depend. Checking a room, paging its
// comments and adding one share a single function id and differ by op_type; following an anchor
// goes through another. State lasts within a test, so a follow shows up in the next check and a
// stored comment becomes the first entry of page 1.
class LiveRoomViewersTest : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        restartOnShippedFixtures();
    }
    kit::Value call(const std::string& uid, int index, std::int64_t funid, kit::Value data) {
        return callAs(uid, index, funid, std::move(data));
    }
    // The id is a Value and not a string so that a test can also send a null one.
    kit::Value check(const std::string& uid, const kit::Value& id) {
        return call(uid, 0, 27, kit::Value{{"op_type", 4}, {"id", id}});
    }
    // pageid is passed through untouched, which lets the paging test send strings and out-of-range
    // numbers.
    kit::Value page(const kit::Value& id, const kit::Value& pageid) {
        return call("10086", 0, 27, kit::Value{{"op_type", 7}, {"id", id}, {"pageid", pageid}});
    }
    // index is the number of the comment being answered, with 0 for a comment that quotes nothing.
    kit::Value comment(const std::string& uid, const std::string& id, const std::string& text, std::int64_t index) {
        return call(uid, 0, 27, kit::Value{{"op_type", 8}, {"id", id}, {"content", text}, {"index", index}});
    }
};

TEST_F(LiveRoomViewersTest, TheCheckAdmitsWithTheRelationOrRefusesWithAMessage) {
    kit::Value r = check("10086", "31");
    EXPECT_EQ(r["status"].intValue(), 1);
    EXPECT_EQ(r["relation"].intValue(), 0);
    const kit::Value& room = r["liveShowDetail"];
    EXPECT_EQ(room["topic"], kit::Value("周末自驾川西 实时路况"));
    EXPECT_EQ(room["uid"], kit::Value("20017"));
    EXPECT_EQ(room["bitrate"].intValue(), 800000);
    EXPECT_FALSE(room["showtime"].stringValue().empty());
    // The show time is fixed once described.
    EXPECT_EQ(check("10086", "31")["liveShowDetail"]["showtime"], room["showtime"]);

    // Following changes the relation for this asker alone: 10086 goes from 0 to 1 while 10087
    // stays at 0.
    call("10086", 2, 20, kit::Value{{"op_type", 1}, {"oppos_uid", "20017"}});
    EXPECT_EQ(check("10086", "31")["relation"].intValue(), 1);
    EXPECT_EQ(check("10087", "31")["relation"].intValue(), 0);

    EXPECT_EQ(check("10086", "35")["status"].intValue(), 0);
    EXPECT_EQ(check("10086", "35")["message"], kit::Value("本场直播已结束，敬请期待下一场"));
    EXPECT_FALSE(check("10086", "35").has("liveShowDetail"));
    // Ids that match no room, a path-like one and a null among them, get the same message as a
    // plain unknown number.
    for (const kit::Value& unknown : {kit::Value("9999"), kit::Value(""), kit::Value("../31"), kit::Value()}) {
        EXPECT_EQ(check("10086", unknown)["message"], kit::Value("直播不存在")) << unknown.stringValue();
    }
}

TEST_F(LiveRoomViewersTest, ABookedRoomStartsHoursAheadAndAReplayNamesItsVideo) {
    const kit::Value booked = check("10086", "34")["liveShowDetail"];
    EXPECT_EQ(booked["status"].intValue(), 1);
    EXPECT_EQ(booked["bitrate"].intValue(), 250000);
    EXPECT_FALSE(booked["showtime"].stringValue().empty());
    server_->withStore([](Store& store) {
        // The loop variable is a reference so that the room inside the store is changed; the check
        // then has to return its recordID under the name vu.
        for (kit::Value& room : store.at("live")["rooms"].arr()) {
            if (room["id"].intValue() == 33) {
                room["status"] = 5;
                room["recordID"] = "rec7";
            }
        }
    });
    EXPECT_EQ(check("10086", "33")["liveShowDetail"]["vu"], kit::Value("rec7"));
    EXPECT_EQ(check("10086", "36")["liveShowDetail"]["vu"], kit::Value(""));
}

TEST_F(LiveRoomViewersTest, StoredCommentsComeFifteenAPageNewestFirst) {
    // Comments are numbered 1 to 37 and come newest first, so page 2 starts at 37 - 15 = 22 and
    // page 3 at 7 with seven left. A numeric string counts as its number, while 0, negatives and
    // other text fall back to page 1. The largest 64-bit page must give an empty list, although
    // multiplying it by 15 would overflow.
    struct Case {
        kit::Value pageid;
        std::size_t count;
        std::int64_t firstIndex;
    };
    // Room 31 holds 37 comments.
    const Case cases[] = {{1, 15, 37}, {2, 15, 22}, {3, 7, 7}, {4, 0, 0}, {"2", 15, 22},
                          {0, 15, 37}, {-3, 15, 37}, {"x", 15, 37}, {kit::Value(9223372036854775807LL), 0, 0}};
    for (const Case& c : cases) {
        const kit::Value r = page("31", c.pageid);
        // A page past the end is still a successful answer with an empty list, not an error.
        ASSERT_EQ(r["result"]["status"].intValue(), 1);
        const kit::Value& list = r["liveShowCommentDetails"];
        ASSERT_TRUE(list.isArray());
        EXPECT_EQ(list.arr().size(), c.count) << c.pageid.stringValue();
        if (c.count) {
            EXPECT_EQ(list.at(0)["index"].integerValue(), c.firstIndex) << c.pageid.stringValue();
        }
    }
    // Quoted floors and car types come with the comments.
    const kit::Value first = page("31", 1)["liveShowCommentDetails"];
    bool quoted = false, car = false;
    for (const kit::Value& c : first.arr()) {
        quoted = quoted || c["qindex"].intValue() != 0;
        car = car || !c["carType"].stringValue().empty();
    }
    EXPECT_TRUE(quoted);
    EXPECT_TRUE(car);
    EXPECT_EQ(page("32", 1)["liveShowCommentDetails"].arr().size(), 14u);
    EXPECT_TRUE(page("35", 1)["liveShowCommentDetails"].arr().empty());
}

TEST_F(LiveRoomViewersTest, ACommentIsStoredFirstAndQuotesTheCommentItAnswers) {
    const kit::Value r = comment("10086", "31", "路况很好，谢谢主播", 12);
    ASSERT_EQ(r["status"].intValue(), 1) << r["message"].stringValue();
    const kit::Value top = page("31", 1)["liveShowCommentDetails"].at(0);
    EXPECT_EQ(top["content"], kit::Value("路况很好，谢谢主播"));
    // The room held 37 comments, so the new one takes 38, and newest first puts it at position 0.
    EXPECT_EQ(top["index"].integerValue(), 38);
    EXPECT_EQ(top["qindex"].integerValue(), 12);
    EXPECT_EQ(top["nickname"], kit::Value("老司机阿杰"));
    EXPECT_FALSE(top["qcontent"].stringValue().empty());

    // A null message means that only the status is checked.
    struct Refused {
        std::string uid, room, text;
        std::int64_t index;
        const char* message;
    };
    // 151 characters is one over the limit. The NUL case is built as a std::string because a plain
    // literal would be cut off at that byte. Comment 500 does not exist in a room whose newest is
    // 38.
    const Refused refused[] = {
        {"", "31", "你好", 0, nullptr},
        {"99999", "31", "你好", 0, "请先登录"},
        {"10086", "9999", "你好", 0, "直播不存在"},
        {"10086", "31", "  ", 0, "评论内容不能为空"},
        {"10086", "31", std::string(151, 'a'), 0, "评论不能超过150字"},
        {"10086", "31", std::string("你好") + '\0', 0, "评论含有不支持的字符（U+0000）"},
        {"10086", "31", "\x1b[31m你好", 0, "评论含有不支持的字符（U+001B）"},
        {"10086", "31", "你好", 500, "回复的评论不存在"},
    };
    for (const Refused& c : refused) {
        const kit::Value answer = comment(c.uid, c.room, c.text, c.index);
        EXPECT_EQ(answer["status"].intValue(), 0) << c.uid << " " << c.room << " " << c.index;
        // A visitor is turned away before the room is looked at.
        if (c.message) {
            EXPECT_EQ(answer["message"], kit::Value(c.message));
        }
    }
    // The newest comment is still 38, so none of the refused ones was stored.
    EXPECT_EQ(page("31", 1)["liveShowCommentDetails"].at(0)["index"].integerValue(), 38);
}

}  // namespace live_room_viewers_test
}  // namespace backend::testing
