// The notice rows' rules: heights, title texts, dates, board names, the
// question look's colours, and rows whose keys are missing or malformed.

#include "kit/foundation/Screen.h"
#include "kit/ui/TextMetrics.h"
#include "src/user/GrabeListCell.h"
#include "tests/src/user/MessageCentreTest.h"

namespace client::user_test {
namespace {

// Expected heights come from the same text layout the rows use, so a change of font metrics moves
// both sides together. What the height tests pin down is the width given to each text and the
// fixed space around it.
double text15(const std::string& text, double width) {
    return kit::TextMetrics::layout(text, kit::Font::system(15), width, kit::TextMetrics::Wrap::Word, 0, 6).size.height;
}

// Each case adds its parts to a base of 90, so a failure names the part whose space changed. A car
// line adds 15, and a text adds its height at W - 74 plus 5.
TEST(NoticeRows, PostReplyHeights) {
    const double W = kit::Screen::main().width;
    const kit::Value pictures3 = kit::Value::array({kit::Value::dict(), kit::Value::dict(), kit::Value::dict()});
    const kit::Value pictures1 = kit::Value::array({kit::Value::dict()});
    struct Case {
        const char* name;
        kit::Value row;
        double height;
    };
    // Pictures stand two to a line, in squares of half of W - 86. At a width of 375 a square is
    // 144.5, so one picture gives 10 + 10 + 144.5 + 90 = 254.5, and three need a second line: 20 +
    // 10 + 289 + 90 = 409. Pictures in a quote add a quarter of W - 86 plus 20. With qDisplay 0
    // the quote's text is replaced and the picture's height goes, but the 20 stays.
    const std::vector<Case> cases = {
        {"bare", kit::Value{{"pf_content", ""}}, 90},
        {"text", kit::Value{{"pf_content", "好"}}, text15("好", W - 74) + 5 + 90},
        {"car", kit::Value{{"pf_car_type", "澜岳"}}, 105},
        {"three pictures, two lines", kit::Value{{"postFollowImages", pictures3}}, 2 * 10 + 10 + 2 * (W - 86) / 2 + 90},
        {"one picture, one line", kit::Value{{"postFollowImages", pictures1}}, 10 + 10 + (W - 86) / 2 + 90},
        {"quote with pictures",
         kit::Value{{"q_index", 3}, {"q_nickname", "阿杰"}, {"q_content", "嗯"}, {"qDisplay", 1}, {"qPostFollowImages", pictures1}},
         text15("3楼 阿杰: 嗯", W - 102) + 14 + (W - 86) / 4 + 20 + 90},
        {"hidden quote with pictures",
         kit::Value{{"q_index", 3}, {"q_nickname", "阿杰"}, {"q_content", "嗯"}, {"qDisplay", 0}, {"qPostFollowImages", pictures1}},
         text15("3楼 阿杰: 该回复已被删除", W - 102) + 14 + 20 + 90},
    };
    for (const Case& c : cases) {
        // The sums hold fractions, so they are compared within 0.01. Row 0 is the title row, which
        // stays at 44 whatever the reply below it contains.
        EXPECT_NEAR(CommunityNotiView::rowHeight(c.row, 1), c.height, 0.01) << c.name;
        EXPECT_EQ(CommunityNotiView::rowHeight(c.row, 0), 44) << c.name;
    }
}

// An article reply starts from 88. The second case adds its comment at W - 80 plus 5, the quote at
// W - 92 plus 10, and 15 for the car line. The widths differ from those of post replies, so the
// two lists cannot share one formula.
TEST(NoticeRows, ArticleReplyAndSystemHeights) {
    const double W = kit::Screen::main().width;
    EXPECT_EQ(NewsNotiView::rowHeight(kit::Value{{"content", ""}, {"refFloorNum", 0}}, 1), 88);
    EXPECT_NEAR(NewsNotiView::rowHeight(kit::Value{{"content", "对"}, {"refFloorNum", 2}, {"refNickname", "周"},
                                                   {"refContent", "嗯"}, {"carType", "星跃"}},
                                        1),
                88 + text15("对", W - 80) + 5 + text15("2楼 周: 嗯", W - 92) + 10 + 15, 0.01);
    EXPECT_EQ(SystemNotiView::rowHeight(kit::Value{{"content", ""}}), 61);
    // For a long system notice the test asks just for growth above the bare 61, and leaves the
    // exact height open.
    EXPECT_GT(SystemNotiView::rowHeight(kit::Value{{"content", std::string(300, 'x')}}), 61);
}

// Type 2 words the title as the user's own post, while type 1 puts the poster's nickname in front.
// An empty topic falls back to the post's content. The last case sends the type as the string "2",
// which has to read the same as the number.
TEST(NoticeRows, TitleRowsNameThePost) {
    EXPECT_EQ(CommunityNotiView::noticeTitle(kit::Value{{"type", 2}, {"p_topic", "千岛湖"}}), "我的主贴“千岛湖”");
    EXPECT_EQ(CommunityNotiView::noticeTitle(kit::Value{{"type", 1}, {"p_nickname", "阿飞"}, {"p_topic", ""},
                                                      {"p_content", "轮毂换了"}}),
              "阿飞 的主贴“轮毂换了”");
    EXPECT_EQ(CommunityNotiView::noticeTitle(kit::Value{{"type", "2"}, {"p_topic", "x"}}), "我的主贴“x”");
}

TEST(NoticeRows, BoardNamesLoseTwoCharactersBetweenTheFirstTwoQuotes) {
    // The name runs from the first quote to the second, or to the end of the text when there is no
    // second, and then loses its last two characters. "abc" leaves "a", while a name of two
    // characters or fewer leaves nothing. Three emoji leave one, so the cut counts whole
    // characters: cutting two UTF-16 units would leave two emoji, and cutting two bytes would
    // break the last one.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"你成为\"越野车友会版块\"的版主", "越野车友会"},
        {"\"车友\"", ""},
        {"\"abc\"", "a"},
        {"没有引号", ""},
        {"只有一个\"引号后的名字版块", "引号后的名字"},
        {"\"\"", ""},
        {"\"😀😀😀\"", "😀"},
    };
    for (const auto& [content, name] : cases) EXPECT_EQ(CommunityNotiController::boardName(content), name) << content;
}

TEST(NoticeRows, NoticeDatesUseWholeSeconds) {
    // Tests run at UTC+8.
    // 400 ms before local midnight of 2025-12-14 is still the 13th.
    const double midnight = 1765641600;  // 2025-12-14 00:00 +08:00
    // The milliseconds are cut off, not rounded: 1765641599600 ms becomes 1765641599 s, one second
    // before midnight. Rounding would give 1765641600 and show the next day.
    EXPECT_EQ(GrabePost::noticeDate(kit::Value(std::int64_t(midnight * 1000) - 400)), "2025.12.13");
    EXPECT_EQ(GrabePost::noticeDate(kit::Value(std::int64_t(midnight * 1000))), "2025.12.14");
    // A negative time, one too large to be a date, null and a dictionary all give an empty text.
    // The largest 64-bit integer is among them because arithmetic on it could overflow.
    for (const kit::Value& odd : {kit::Value(-5000), kit::Value(1e300), kit::Value(), kit::Value::dict(),
                                  kit::Value(std::int64_t(9223372036854775807))}) {
        EXPECT_EQ(GrabePost::noticeDate(odd), "") << odd.stringValue();
    }
    // A time sent as a string of digits is read like the number.
    EXPECT_EQ(GrabePost::noticeDate(kit::Value("1765641600000")), "2025.12.14");
}

TEST(NoticeRows, QuestionBadgeColours) {
    // A value that is not a string gives black, while a string that is no usable colour gives
    // white. Three digits are the short form, so "#fff" is full white, and "#12" has too few
    // digits for either form.
    EXPECT_EQ(GrabeListCell::badgeColor(kit::Value(5)), kit::Color::black());
    EXPECT_EQ(GrabeListCell::badgeColor(kit::Value("#fff")), (kit::Color{1, 1, 1, 1}));
    EXPECT_EQ(GrabeListCell::badgeColor(kit::Value("#4eaf50")), kit::Color::rgb(0x4e, 0xaf, 0x50));
    EXPECT_EQ(GrabeListCell::badgeColor(kit::Value("#12")), kit::Color::white());
    EXPECT_EQ(GrabeListCell::badgeColor(kit::Value("")), kit::Color::white());
    GrabeListCell cell;
    GrabePost asked;
    asked.carType = "成功抢答";
    cell.setGrabepost(asked);
    // The post carries no colour of its own here: the cell picks this green from the badge's text.
    EXPECT_EQ(cell.carType->backgroundColor, kit::Color::rgb(0x4e, 0xaf, 0x50));
    // A reused cell in the notice look never keeps the badge.
    cell.setSystemNotipost(GrabePost::initWithSystemData(kit::Value{{"content", "x"}}));
    // The badge has to leave the view tree, since the same cell object has just shown one.
    EXPECT_FALSE(cell.carType->superview());
    // The row held nothing but its content, so the sender's name is a fixed one and not read from
    // the data.
    EXPECT_EQ(cell.nickName->text(), "Zelvora");
}

// Rows whose keys are missing, null, of the wrong kind or huge: every list
// lays them out and taps them without a crash.
TEST_F(MessageCentreTest, MalformedRowsAreShownWithoutACrash) {
    // Long Latin text without a space and long Chinese text break into lines differently, so the
    // layout meets both.
    const std::string huge(10000, 'A');
    const std::string hugeChinese = [] {
        std::string s;
        for (int i = 0; i < 10000; ++i) s += "长";
        return s;
    }();
    // The envelope is a good one, so the answers pass the transport and the broken rows reach the
    // lists. A bad status would end the test before any row was laid out.
    const kit::Value ok{{"status", 1}, {"reason", ""}};
    // The rows go from an empty dictionary through nulls, wrong kinds and huge texts to an entry
    // that is no dictionary at all. The notices below follow the same plan.
    kit::Value posts = kit::Value::array({
        kit::Value::dict(),
        kit::Value{{"pid", kit::Value()}, {"p_topic", kit::Value()}, {"type", "2"}, {"index", "abc"}},
        kit::Value{{"postFollowImages", "none"}, {"qPostFollowImages", 5}, {"q_index", "7"}, {"qDisplay", "0"}},
        kit::Value{{"pf_content", hugeChinese}, {"p_topic", huge}, {"q_index", 1}, {"q_content", huge},
                   {"q_nickname", kit::Value::array()}, {"pf_car_type", 3}},
        kit::Value("not a row"),
    });
    kit::Value notices = kit::Value::array({
        kit::Value::dict(),
        kit::Value{{"content", kit::Value()}, {"time", -1}, {"type", "3"}, {"target", "abc"}},
        kit::Value{{"content", huge}, {"time", 1e300}, {"type", "x"}},
        kit::Value{{"content", "无引号"}, {"time", "昨天"}, {"type", 1}},
        kit::Value(7),
    });
    kit::Value comments = kit::Value::array({
        kit::Value::dict(),
        kit::Value{{"content", hugeChinese}, {"refFloorNum", "2"}, {"refContent", huge}, {"articles", "x"}},
        kit::Value{{"articleTitle", 5}, {"carType", kit::Value()}, {"uid", 10234}},
    });
    // The answers are scripted before open(), because opening the message centre is what sends the
    // list requests.
    backend().script({"QA_platform", 24, 9}, kit::Value{{"result", ok}, {"postFollowTipDetail", posts}});
    backend().script({"QA_platform", 24, 16}, kit::Value{{"result", ok}, {"sysNotice", notices}});
    backend().script({"vantrel_news", 4}, kit::Value{{"result", ok}, {"comments", comments}});
    open();
    for (NoticeListView* list : lists()) {
        // The lists lie side by side in one scroll view, so each is brought into view before its
        // rows are tapped.
        centre->scroll->setContentOffset({list->frame().x, 0});
        const int sections = list->table->numberOfSections();
        // Without this check an empty list would skip the loops and the test would pass having
        // tapped nothing.
        ASSERT_GT(sections, 0);
        for (int s = 0; s < sections; ++s) {
            for (int r = 0; r < list->table->numberOfRows(s); ++r) {
                // A row must be on screen to have a cell to tap, and the huge rows push the later
                // ones far down.
                list->table->scrollToRow({s, r}, kit::TableView::ScrollPosition::Top, false);
                driver->advance(0.1);
                EXPECT_TRUE(driver->selectRow(list->table, {s, r})) << driver->lastError();
                driver->advance(0.3);
                // A tap may have opened another screen. Popping to the message centre lets the
                // next row start from the same place, and does no harm when nothing was opened.
                nav->popToViewController(centre, false);
                driver->advance(0.3);
            }
        }
    }
    EXPECT_EQ(top(), centre);
}

}  // namespace
}  // namespace client::user_test
