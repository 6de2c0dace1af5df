// A submission row's review state: the pictures and selection each state
// gives, and a state it does not know leaving the row as it was.
#include <gtest/gtest.h>

#include <string>

#include "src/user/ManuscriptCell.h"
#include "tests/src/support/ClientTest.h"

namespace client::user_test {
namespace {

class ManuscriptCellTest : public testsupport::ClientTest {};

TEST_F(ManuscriptCellTest, EachStateSetsItsPictures) {
    struct Case {
        std::string state;
        std::string picture;
        bool lookShown;
        bool selectable;
    };
    // States 1 and 2 share a picture; what sets 2 apart is the look mark and that the row can be
    // selected.
    const Case cases[] = {{"1", "us_sub_adopted", false, false},
                          {"2", "us_sub_adopted", true, true},
                          {"0", "us_sub_verify", false, false},
                          {"-1", "us_sub_unadopted", false, false}};
    for (const Case& c : cases) {
        // A new cell for each case, because a cell holds on to its state pictures when the next
        // state is unknown, and an earlier case could hide a missing one.
        ManuscriptCell cell;
        cell.reloadData({"怎么换雨刮", "2026-12-01", c.state, "", ""});
        EXPECT_EQ(cell.qTitleLab->text(), "怎么换雨刮");
        EXPECT_EQ(cell.qTimeLab->text(), "2026-12-01");
        ASSERT_TRUE(cell.qStateImg->image) << c.state;
        EXPECT_EQ(cell.qStateImg->image->name(), c.picture) << c.state;
        EXPECT_EQ(!cell.qLookImg->hidden, c.lookShown) << c.state;
        EXPECT_EQ(cell.selectionStyle != kit::TableViewCellSelectionStyle::None, c.selectable) << c.state;
    }
}

TEST_F(ManuscriptCellTest, AnUnknownStateKeepsWhatTheRowShowed) {
    ManuscriptCell cell;
    // State 2 comes first because it is the one that shows the look mark. The unknown state 5 then
    // changes the title alone, and both the picture and the mark must still be those of state 2.
    cell.reloadData({"问", "昨天", "2", "", ""});
    cell.reloadData({"又问", "今天", "5", "", ""});
    EXPECT_EQ(cell.qTitleLab->text(), "又问");
    EXPECT_EQ(cell.qStateImg->image->name(), "us_sub_adopted");
    EXPECT_FALSE(cell.qLookImg->hidden);
}

}  // namespace
}  // namespace client::user_test
