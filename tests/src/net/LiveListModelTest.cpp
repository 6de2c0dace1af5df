// A live room record from a room dictionary: its fields and status text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/DateFormat.h"
#include "src/net/LiveListModel.h"
#include "tests/support/FoundationFixture.h"

namespace livelistmodel_test {

using client::LiveListModel;
using kit::Value;

// Builds records from hand-written room dictionaries. The fixture's clock matters because the
// countdown text and the order value are measured from the current time.
class LiveListModelTest : public kit::testsupport::FoundationTest {
protected:
    // The booked time that lies the given seconds after now, as the server writes it.
    static std::string showtimeIn(double seconds) {
        // Formatted to whole seconds from the same clock the countdown is measured against, so an
        // offset of 59 comes back as exactly 59.
        return kit::DateFormat::format(kit::Clock::now() + seconds, "yyyy-MM-dd HH:mm:ss");
    }
};

TEST_F(LiveListModelTest, ReadsEveryFieldOfARoom) {
    // Numbers arrive both as numbers and as text ("77", "2", "1.5"), so the typed fields have to
    // convert, while fields kept as values hold what the reply gave.
    const Value room{{"icon", "http://img.vantrel.test/avatar/200.jpg"},
                     {"nickname", "阿亮"},
                     {"showtime", "2026-03-15 09:00:00"},
                     {"status", 2},
                     {"image", "http://img.vantrel.test/live/1.jpg"},
                     {"topic", Value()},
                     {"uid", 10086},
                     {"id", "77"},
                     {"role", "2"},
                     {"e_verify_status", "1"},
                     {"vu", "v-1"},
                     {"rate", "1.5"},
                     {"viewership", 320},
                     {"followcount", 12},
                     {"bitrate", 800},
                     {"orientation", 2}};
    LiveListModel m(room);
    EXPECT_EQ(m.headUrl.stringValue(), "http://img.vantrel.test/avatar/200.jpg");
    EXPECT_EQ(m.nickname.stringValue(), "阿亮");
    EXPECT_EQ(m.createTime.stringValue(), "2026-03-15 09:00:00");
    EXPECT_EQ(m.coverUrl.stringValue(), "http://img.vantrel.test/live/1.jpg");
    EXPECT_TRUE(m.title.isString());  // a null topic is cleaned to the empty text
    EXPECT_EQ(m.title.stringValue(), "");
    EXPECT_TRUE(m.uid.isInt());  // carried as the reply gives it
    EXPECT_EQ(m.uid.integerValue(), 10086);
    EXPECT_EQ(m.liveID, 77);
    EXPECT_EQ(m.liveStatus, 2);
    EXPECT_EQ(m.liveStatusString, "正在直播");
    EXPECT_EQ(m.identityType, 2);
    EXPECT_TRUE(m.isExpert);
    EXPECT_EQ(m.recordID.stringValue(), "v-1");
    EXPECT_FLOAT_EQ(m.numberRate, 1.5f);
    EXPECT_EQ(m.viewernumber, 320);
    EXPECT_EQ(m.comments, 12);
    // Two members are easily confused: rate comes from "bitrate", while numberRate comes from the
    // key "rate".
    EXPECT_EQ(m.rate, 800);
    EXPECT_EQ(m.orientation, LiveListModel::kLandscape);
    // The booked time lies an hour back, yet the value stays 0 because this room is live; only
    // status 1 measures the distance to the booked time.
    EXPECT_EQ(m.orderInternal, 0);
    // The kept source dictionary is the cleaned one, so its null topic reads as the empty text
    // too.
    EXPECT_TRUE(m.dataSource["topic"].isString());
}

TEST_F(LiveListModelTest, MissingKeysReadAsNothing) {
    // Cleaning replaces nulls that are present but adds no keys: missing values stay null, numbers
    // become 0, and the status text is that of an ended room.
    LiveListModel m(Value::dict());
    EXPECT_TRUE(m.headUrl.isNull());
    EXPECT_TRUE(m.uid.isNull());
    EXPECT_EQ(m.liveID, 0);
    EXPECT_FALSE(m.isExpert);
    EXPECT_EQ(m.orientation, LiveListModel::kPortrait);
    EXPECT_EQ(m.liveStatusString, "直播结束");
}

TEST_F(LiveListModelTest, StatusTexts) {
    struct Case {
        Value room;
        std::string text;
        std::int64_t orderInternal;
    };
    // With status 1 the text depends on the seconds left. 14399 seconds gives 3 hours 59 minutes,
    // with the odd seconds dropped, and 59 seconds still shows a countdown of 0 hours 0 minutes.
    // From 0 downwards the text is the plain booking one, although orderInternal keeps the
    // negative distance, here -600. A missing or unreadable time counts as 0. Status 3 ignores its
    // future time, and unknown status 6 reads as ended.
    const std::vector<Case> cases = {
        {Value{{"status", 1}, {"showtime", showtimeIn(3 * 3600 + 59 * 60 + 59)}}, "即将直播 | 3小时59分",
         3 * 3600 + 59 * 60 + 59},
        {Value{{"status", 1}, {"showtime", showtimeIn(59)}}, "即将直播 | 0小时0分", 59},
        {Value{{"status", 1}, {"showtime", showtimeIn(0)}}, "预约直播", 0},
        {Value{{"status", 1}, {"showtime", showtimeIn(-600)}}, "预约直播", -600},
        {Value{{"status", 1}}, "预约直播", 0},
        {Value{{"status", 1}, {"showtime", "soon"}}, "预约直播", 0},
        {Value{{"status", 0}}, "直播结束", 0},
        {Value{{"status", 2}}, "正在直播", 0},
        {Value{{"status", 3}, {"showtime", showtimeIn(600)}}, "直播结束", 0},
        {Value{{"status", 4}}, "正在录制", 0},
        {Value{{"status", 5}, {"followcount", 12}}, "回放 | 累计评论 12", 0},
        {Value{{"status", 5}}, "回放 | 累计评论 0", 0},
        {Value{{"status", 6}}, "直播结束", 0},
    };
    for (const auto& c : cases) {
        LiveListModel m(c.room);
        // Several rows share a status, so the message adds the booked time to tell them apart.
        EXPECT_EQ(m.liveStatusString, c.text) << c.room["status"].intValue() << " " << c.room["showtime"].stringValue();
        EXPECT_EQ(m.orderInternal, c.orderInternal) << c.text;
    }
}

TEST_F(LiveListModelTest, ValueReadings) {
    struct Case {
        Value room;
        bool expert;
        std::int64_t orientation;
    };
    // Only verification status 1 makes an expert, as number or text; 2 does not. Orientations 1
    // and 2 both mean landscape, and 0 or null means portrait.
    const std::vector<Case> cases = {
        {Value{{"e_verify_status", 2}, {"orientation", 0}}, false, LiveListModel::kPortrait},
        {Value{{"e_verify_status", "1"}, {"orientation", 1}}, true, LiveListModel::kLandscape},
        {Value{{"e_verify_status", 1}, {"orientation", "2"}}, true, LiveListModel::kLandscape},
        {Value{{"e_verify_status", Value()}, {"orientation", Value()}}, false, LiveListModel::kPortrait},
    };
    for (const auto& c : cases) {
        LiveListModel m(c.room);
        EXPECT_EQ(m.isExpert, c.expert);
        EXPECT_EQ(m.orientation, c.orientation);
    }
}

}  // namespace livelistmodel_test
