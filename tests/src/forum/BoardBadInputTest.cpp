// Replies a board page must survive: a card that is missing or no
// dictionary, ids and counts as text, negative or huge, a very long or emoji
// name, and posts whose board tags are not a list or name board 0.

#include <gtest/gtest.h>

#include <string>

#include "src/posts/DiscussCell.h"
#include "tests/src/forum/BoardPageFixture.h"

namespace client {
namespace board_bad_input {

// Scripts malformed replies for the board page and checks that the posts still show, that the
// button is hidden without a usable card, and that odd values in a card turn into plain ones. The
// helpers build the reply, two posts with bad tags plus an optional card, and it must be scripted
// before open(), which requests the page.
const backend::Operation kBoardPage{"QA_platform", 24, 1};

class BoardBadInputTest : public testsupport::BoardPageTest {
protected:
    // The tags go in as given, so text can stand where a list belongs.
    static kit::Value post(int id, kit::Value tags) {
        return kit::Value{{"id", id}, {"nickname", "机油小王子"}, {"topic", "冬天冷车启动要不要热车"},
                          {"content", "欢迎交流"}, {"postRefTags", std::move(tags)}};
    }
    static kit::Value reply(kit::Value card) {
        kit::Value r{{"result", {{"status", 1}}},
                     {"postDetail", kit::Value::array({post(1, "不是列表"),
                                                       post(2, kit::Value::array({kit::Value{{"display", 1},
                                                                                             {"postTagName", "无板"},
                                                                                             {"postTagId", 0}}}))})}};
        // A null card leaves the key out altogether, which makes the "missing" case.
        if (!card.isNull()) r["postTagUserInfo"] = std::move(card);
        return r;
    }
};

TEST_F(BoardBadInputTest, TheCardIsReadSafelyOrLeftOut) {
    struct Case {
        const char* name;
        kit::Value card;
        bool hasModel;
        std::string members;
        std::int32_t id;
    };
    std::string twoHundred;
    for (int i = 0; i < 200; ++i) twoHundred += "车";
    const Case cases[] = {
        {"missing", kit::Value(), false, "", 0},
        {"not a dictionary", kit::Value::array({1, 2}), false, "", 0},
        {"text numbers", kit::Value{{"members", "12873"}, {"id", "103"}, {"followStatus", "1"}, {"cid", "0"}}, true,
         "12873", 103},
        {"negative and huge", kit::Value{{"members", -5}, {"id", "99999999999"}, {"postTagRole", -1}}, true, "-5", 0},
        {"emoji and long names", kit::Value{{"tag", "🚗🚙" + twoHundred}, {"id", 103}}, true, "", 103},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend().script(kBoardPage, reply(c.card));
        open(103, c.name == std::string("emoji and long names") ? "" : "自驾游记");
        EXPECT_EQ(bool(board->tagModel), c.hasModel);
        EXPECT_EQ(board->activeBtn->hidden, !c.hasModel);
        EXPECT_EQ(rows(), 2u);
        // Without a card tagModel is null, and the checks below dereference it.
        if (!c.hasModel) continue;
        EXPECT_EQ(board->memberLabel->text(), c.members);
        // The id 99999999999 is beyond the 32-bit maximum of 2147483647 and must read as 0, not as
        // a truncated number.
        EXPECT_EQ(board->tagModel->tagID, c.id);
        EXPECT_EQ(board->discussView->plateIdentifier, board->tagModel->plateIdentifier);
        EXPECT_LE(board->titleLabel->frame().maxX(), board->activeBtn->frame().x) << "the title stops short of the button";
    }
}

TEST_F(BoardBadInputTest, ATagOfBoardZeroOpensNothing) {
    backend().script(kBoardPage, reply(kit::Value{{"id", 103}}));
    open(103, "自驾游记");
    // Board 0 must leave the current page in front; the same call with 104 then opens a page,
    // which shows that the id made the difference.
    board->selectTag(0, "无板");
    driver->settle();
    EXPECT_EQ(driver->visibleController(), board);
    board->selectTag(104, "改装天地");
    driver->settle();
    auto next = driver->visibleController<CarPlateController>();
    ASSERT_TRUE(next);
    // The other board gets a controller of its own; the current one is not reused.
    EXPECT_NE(next, board);
    EXPECT_EQ(next->tagID, 104);
}

}  // namespace board_bad_input
}  // namespace client
