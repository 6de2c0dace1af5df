/*
 * Puts a letter rail over a grouped table and checks what a touch on its strip does: the letter
 * appears in an overlay, the table jumps to that letter's section, a notification is posted and
 * the owner is told to stop and resume its pager. The owner supplies both the letters and the
 * table's contents, and the two lists need not match. The fixture keeps the owner alive, counts
 * the notifications and works out where each section should rest. A rail needs its delegate and a
 * reload before its strip has letters to touch.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "kit/foundation/NotificationCenter.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "src/ui/ColorExtensions.h"
#include "src/ui/Letterrail.h"
#include "tests/src/ui/UiTest.h"

namespace client {
namespace {

// A section may have no names; it then shows only its header.
struct BrandSection {
    std::string letter;
    std::vector<std::string> names;
};

// A brand list grouped by letter, the way the car screens feed the rail.
class BrandList : public LetterrailDelegate {
public:
    // Letters and sections are separate on purpose: a letter can lack a section, and two sections
    // can share a letter. The rail has to match them by titleString and not by position.
    BrandList(std::vector<std::string> letters, std::vector<BrandSection> sections)
        : letters(std::move(letters)), sections(std::move(sections)) {}

    std::vector<std::string> sectionIndexTitlesForABELTableView(Letterrail&) override { return letters; }
    std::string titleString(int section) override { return sections.at(std::size_t(section)).letter; }
    int numberOfSections(kit::TableView&) override { return int(sections.size()); }
    int numberOfRows(kit::TableView&, int section) override {
        // at() throws for a section out of range, so a wrong index from the rail or the table
        // fails the test instead of reading stray memory.
        return int(sections.at(std::size_t(section)).names.size());
    }
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& ip) override {
        auto cell = table.dequeueReusableCell("brand", ip);
        cell->textLabel()->setText(sections.at(std::size_t(ip.section)).names.at(std::size_t(ip.row)));
        return cell;
    }
    std::optional<std::string> titleForHeader(kit::TableView&, int section) override {
        return sections.at(std::size_t(section)).letter;
    }
    // Records the choice, which shows that row taps still reach the owner through the rail.
    void didSelectRow(kit::TableView&, const kit::IndexPath& ip) override { chosen.push_back(ip); }

    std::vector<std::string> letters;
    std::vector<BrandSection> sections;
    std::vector<kit::IndexPath> chosen;
};

// The car tab's owner also turns its outer pager off while the strip is touched.
class PagedBrandList : public BrandList {
public:
    using BrandList::BrandList;
    // BrandList leaves these two calls to the base class, so an owner without a pager need not
    // provide them. Here they are recorded in order, so a test can see that each disable is
    // followed by an enable.
    void scrollerDisable() override { events.push_back("disable"); }
    void scrollerEnabled() override { events.push_back("enable"); }
    std::vector<std::string> events;
};

std::vector<std::string> alphabet() {
    std::vector<std::string> letters;
    // Builds a string of one character from a count and the character.
    for (char c = 'A'; c <= 'Z'; ++c) letters.emplace_back(1, c);
    return letters;
}

std::vector<BrandSection> brands() {
    // 20 sections against 26 letters: I, N, O, P, U and V have none, and E is empty. From J on, a
    // section's index is lower than its letter's: J is letter 9 but section 8.
    return {
        {"A", {"奥迪", "阿斯顿·马丁", "阿尔法·罗密欧"}},
        {"B", {"宝马", "奔驰", "本田", "别克"}},
        {"C", {"长安", "长城", "传祺"}},
        {"D", {"大众", "东风"}},
        {"E", {}},
        {"F", {"丰田", "福特", "法拉利", "菲亚特", "福田"}},
        {"G", {"广汽", "观致", "GMC"}},
        {"H", {"哈弗", "红旗"}},
        {"J", {"吉利", "捷豹", "Jeep", "江淮"}},
        {"K", {"凯迪拉克", "克莱斯勒", "开瑞"}},
        {"L", {"雷克萨斯", "路虎", "林肯", "铃木", "雷诺", "领克"}},
        {"M", {"马自达", "名爵"}},
        {"Q", {"奇瑞", "启辰", "起亚"}},
        {"R", {"日产", "荣威"}},
        {"S", {"斯柯达", "三菱", "斯巴鲁", "上汽大通"}},
        {"T", {"特斯拉", "腾势", "泰卡特"}},
        {"W", {"沃尔沃", "五菱"}},
        {"X", {"现代", "雪佛兰", "雪铁龙"}},
        {"Y", {"一汽", "英菲尼迪"}},
        {"Z", {"众泰", "中华"}},
    };
}

int sectionOf(const std::string& letter) {
    // Gives the first section with this letter, or -1 if there is none. The helpers below use the
    // result as an index, so they must only be given letters that brands() contains.
    auto all = brands();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].letter == letter) return int(i);
    }
    return -1;
}

class LetterrailTest : public testsupport::BlankScreenTest {
protected:
    void SetUp() override {
        BlankScreenTest::SetUp();
        // The observer captures the fixture and counts for as long as the token lives, so the
        // token is dropped before the base class takes the rest down.
        indexScrolls = std::make_unique<kit::ObserverToken>(kit::NotificationCenter::defaultCenter().addObserver(
            Letterrail::kIndexScrollNotification, [this](const kit::Notification&) { ++posted; }));
    }
    void TearDown() override {
        indexScrolls.reset();
        BlankScreenTest::TearDown();
    }

    // A full-screen brand list under a 64-point navigation area.
    std::shared_ptr<Letterrail> showRail(std::shared_ptr<BrandList> list, kit::Rect frame = {0, 0, 375, 667}) {
        // The fixture holds the owner, because the rail does not keep it alive: a list held only
        // by the caller could be gone before the first touch.
        owner = std::move(list);
        auto rail = std::make_shared<Letterrail>(frame);
        driver->window()->rootViewController()->view()->addSubview(rail);
        // Set before the reload and the settling, because the strip is centred in the height this
        // inset leaves.
        rail->tableView->setContentInset({64, 0, 0, 0});
        rail->setDelegate(owner);
        rail->reloadData();
        driver->settle();
        return rail;
    }
    std::shared_ptr<PagedBrandList> pagedList() { return std::make_shared<PagedBrandList>(alphabet(), brands()); }

    // Where the table rests when a section's first row shows at the top:
    // under the 64-point inset and the section's pinned header.
    static double restingOffset(kit::TableView& table, int section) {
        // Near the end of the list a section cannot reach the top because the content runs out, so
        // the wanted offset is held between the table's limits. A section starting at 1000 would
        // rest at 936 if the content is long enough.
        return std::clamp(table.rectForSection(section).y - 64, table.minimumContentOffset().y,
                          table.maximumContentOffset().y);
    }

    // The table shows this letter's first row at its top.
    ::testing::AssertionResult showsSectionAtTop(Letterrail& rail, const std::string& letter) {
        const int section = sectionOf(letter);
        auto& table = *rail.tableView;
        const double want = restingOffset(table, section);
        // Offsets are compared exactly, which works because the same table supplies both numbers.
        if (table.contentOffset().y != want) {
            return ::testing::AssertionFailure()
                   << "offset " << table.contentOffset().y << ", " << letter << " rests at " << want;
        }
        // A cell exists only for a row that is there, so this check cannot serve a section without
        // rows.
        auto first = table.cellForRow(kit::IndexPath::forRow(0, section));
        if (!first) return ::testing::AssertionFailure() << "no cell for " << letter;
        // Unless the end of the list holds it lower, the row sits right under its header.
        const double below = table.rectForHeader(section).height + 64;
        if (want < table.maximumContentOffset().y && first->frame().y - want != below) {
            return ::testing::AssertionFailure() << letter << " row 0 at " << first->frame().y - want;
        }
        return ::testing::AssertionSuccess();
    }

    std::shared_ptr<kit::Label> letterLabel(Letterrail& rail, const std::string& letter) {
        // Returns null when no label has exactly this text, which is also how a test sees that a
        // letter has gone from the strip.
        for (auto& l : rail.tableViewIndex->letterLabels()) {
            if (l->text() == letter) return l;
        }
        return nullptr;
    }

    std::shared_ptr<BrandList> owner;
    std::unique_ptr<kit::ObserverToken> indexScrolls;
    int posted = 0;
};

TEST_F(LetterrailTest, TheStripIsCentredBetweenTheInsetsWithTheLettersDrawnInGrey) {
    // A rail without a delegate already has its strip, but with a provisional height; the real
    // frame comes with the letters.
    auto rail = std::make_shared<Letterrail>(kit::Rect{0, 0, 375, 667});
    auto& strip = *rail->tableViewIndex;
    // The strip starts 35 points from the right edge and is 45 wide, so it reaches 10 points
    // beyond the rail.
    EXPECT_EQ(strip.frame(), kit::Rect(340, 0, 45, 767));
    EXPECT_EQ(strip.letterHeight(), 15);
    EXPECT_EQ(strip.fontSize(), 12);
    EXPECT_TRUE(strip.backgroundColor.isClear());

    rail = showRail(pagedList());
    auto& shown = *rail->tableViewIndex;
    // 26 letters of 15 points between 64 and 667: 390 high at 64 + (603 - 390) / 2.
    EXPECT_EQ(shown.frame(), kit::Rect(340, 170.5, 45, 390));
    ASSERT_EQ(shown.letterLabels().size(), 26u);
    EXPECT_EQ(shown.letters(), alphabet());
    const auto& k = *shown.letterLabels()[10];
    EXPECT_EQ(k.text(), "K");
    // K is letter 10, counted from 0, so it sits at 10 * 15 = 150 within the strip.
    EXPECT_EQ(k.frame(), kit::Rect(0, 150, 45, 15));
    EXPECT_EQ(k.font.size, 12);
    EXPECT_EQ(k.textColor, kit::Color::rgb(153, 153, 153));
    EXPECT_EQ(k.textAlignment, kit::TextAlignment::Center);
    ASSERT_NE(shown.lineLayer(), nullptr);
    EXPECT_EQ(shown.lineLayer()->properties["strokeColor"].stringValue(), kit::Color::clear().description());
    EXPECT_EQ(shown.lineLayer()->properties["lineYs"].arr().size(), 26u);

    EXPECT_EQ(rail->tableView->frame(), kit::Rect(0, 0, 375, 667));
    EXPECT_EQ(rail->tableView->style(), kit::TableView::Style::Plain);
    EXPECT_EQ(rail->tableView->separatorColor, colorWithHexString("#e6e6e6", 1));
    EXPECT_TRUE(driver->sees("奥迪"));
}

TEST_F(LetterrailTest, AShortRailGetsTheSmallerLetters) {
    auto list = std::make_shared<BrandList>(std::vector<std::string>{"A", "B", "C", "D", "E", "F", "G", "H", "J", "K"},
                                            brands());
    auto rail = showRail(list, {0, 64, 320, 300});
    auto& strip = *rail->tableViewIndex;
    // A rail 300 high gets 14-point letters in an 11-point font, where the one of 667 has 15 and
    // 12.
    EXPECT_EQ(strip.letterHeight(), 14);
    EXPECT_EQ(strip.fontSize(), 11);
    // Ten letters of 14 points between an inset of 64 and the bottom of 300.
    EXPECT_EQ(strip.frame(), kit::Rect(285, 64 + (300 - 64 - 140) / 2.0, 45, 140));
    EXPECT_EQ(strip.letterLabels()[3]->font.size, 11);
}

TEST_F(LetterrailTest, TheOverlayIsARoundHiddenLetterBoxInTheMiddle) {
    auto rail = showRail(pagedList());
    auto& overlay = *rail->flotageLabel;
    // Centred in the rail: (375 - 90) / 2 = 142.5 and (667 - 90) / 2 = 288.5. A corner radius of
    // 45, half the side, makes the square a circle, and clipping cuts the background to it. The
    // overlay is in place from the start and hidden only by its alpha.
    EXPECT_EQ(overlay.frame(), kit::Rect(142.5, 288.5, 90, 90));
    EXPECT_EQ(overlay.backgroundColor, kit::Color::rgb(18, 29, 45, 0.9));
    EXPECT_EQ(overlay.layer().cornerRadius, 45);
    EXPECT_TRUE(overlay.clipsToBounds());
    EXPECT_EQ(overlay.font.size, 28);
    EXPECT_EQ(overlay.textColor, kit::Color::white());
    EXPECT_EQ(overlay.alpha, 0);
    EXPECT_TRUE(overlay.userInteractionEnabled);
}

TEST_F(LetterrailTest, TappingALetterJumpsToItsSectionAndShowsTheLetterForAWhile) {
    auto rail = showRail(pagedList());
    auto list = std::static_pointer_cast<PagedBrandList>(owner);
    ASSERT_TRUE(driver->tap(letterLabel(*rail, "F"))) << driver->lastError();

    EXPECT_TRUE(showsSectionAtTop(*rail, "F"));
    EXPECT_TRUE(driver->sees("丰田"));
    EXPECT_EQ(rail->flotageLabel->text(), "F");
    EXPECT_EQ(rail->flotageLabel->alpha, 1);
    EXPECT_EQ(posted, 1);
    // One tap turns the pager off and on again, and the order matters: left at "disable", the
    // owner's pager would stay stuck.
    EXPECT_EQ(list->events, (std::vector<std::string>{"disable", "enable"}));

    // The checks at 0.39 and 0.41 seconds enclose the 0.4 the letter stays up.
    driver->advance(0.39);
    EXPECT_EQ(rail->flotageLabel->alpha, 1);
    driver->advance(0.02);
    EXPECT_EQ(rail->flotageLabel->alpha, 0);

    // The table stays the owner's: its rows still answer to it.
    ASSERT_TRUE(driver->tap("福特"));
    EXPECT_EQ(list->chosen, (std::vector<kit::IndexPath>{kit::IndexPath::forRow(1, sectionOf("F"))}));
}

TEST_F(LetterrailTest, ATouchPicksTheLetterUnderTheFingerByWholePoints) {
    auto rail = showRail(pagedList());
    auto& strip = *rail->tableViewIndex;
    struct Case {
        double y;
        std::string letter;
    };
    // 44.9 counts as 44: 44 / 15 = 2.93, truncated to letter 2.
    for (const Case& c : {Case{44.9, "C"}, Case{45, "D"}, Case{0, "A"}, Case{389.9, "Z"}, Case{14.99, "A"}}) {
        // The point is in the strip's own coordinates, where 22 is about the middle of its width.
        // 45 / 15 is exactly 3, the first point of D, and 389.9 counts as 389, still letter 25, Z.
        ASSERT_TRUE(strip.tapGesture()->fireAt({22, c.y}));
        EXPECT_EQ(rail->flotageLabel->text(), c.letter) << c.y;
        EXPECT_TRUE(showsSectionAtTop(*rail, c.letter)) << c.y;
    }
}

TEST_F(LetterrailTest, SlidingOverTheStripFollowsTheFingerAndPostsOnce) {
    auto rail = showRail(pagedList());
    auto list = std::static_pointer_cast<PagedBrandList>(owner);
    auto& slide = *rail->tableViewIndex->slideGesture();

    // From A down five letters, one letter a move.
    ASSERT_TRUE(slide.drag({22, 7}, {0, 75}, 5));
    // The finger goes from 7 to 82 in five moves of 15, and 82 / 15 = 5.47 gives letter 5, F.
    EXPECT_EQ(rail->flotageLabel->text(), "F");
    EXPECT_TRUE(showsSectionAtTop(*rail, "F"));
    // The notification belongs to the whole gesture and not to each letter passed, so five moves
    // count as one.
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(list->events, (std::vector<std::string>{"disable", "enable"}));
    EXPECT_EQ(rail->flotageLabel->alpha, 1);

    // Past the last letter nothing more is picked.
    ASSERT_TRUE(slide.drag({22, 25 * 15 + 7}, {0, 60}, 4));
    // The drag starts at 382 on Z and ends at 442, below the strip's 390. Z, the last letter
    // picked, must stay.
    EXPECT_EQ(rail->flotageLabel->text(), "Z");
    EXPECT_TRUE(showsSectionAtTop(*rail, "Z"));
    // Above the first one neither.
    ASSERT_TRUE(slide.drag({22, 22}, {0, -60}, 4));
    // From 22, on B, the first move reaches 7 and picks A; the others, from -8 to -38, lie above
    // the strip.
    EXPECT_EQ(rail->flotageLabel->text(), "A");
    EXPECT_TRUE(showsSectionAtTop(*rail, "A"));
    EXPECT_EQ(posted, 3);

    driver->advance(0.4);
    EXPECT_EQ(rail->flotageLabel->alpha, 0);
}

TEST_F(LetterrailTest, ALetterWithoutASectionShowsButLeavesTheTableWhereItIs) {
    auto rail = showRail(pagedList());
    // Moves the table away from its start first; otherwise an unwanted jump to the top could go
    // unnoticed.
    ASSERT_TRUE(driver->tap(letterLabel(*rail, "L")));
    const auto before = rail->tableView->contentOffset();
    ASSERT_TRUE(driver->tap(letterLabel(*rail, "I")));
    EXPECT_EQ(rail->flotageLabel->text(), "I");
    EXPECT_EQ(rail->flotageLabel->alpha, 1);
    EXPECT_EQ(rail->tableView->contentOffset(), before);
}

TEST_F(LetterrailTest, AnEmptySectionBringsItsHeaderToTheTop) {
    auto rail = showRail(pagedList());
    ASSERT_TRUE(driver->tap(letterLabel(*rail, "E")));
    // There is no first row to look for here, so the offset and the header are checked directly
    // instead of through showsSectionAtTop.
    EXPECT_EQ(rail->tableView->contentOffset().y, restingOffset(*rail->tableView, sectionOf("E")));
    // Subtracting the offset turns the header's place in the content into its place in the table:
    // right under the inset of 64.
    EXPECT_EQ(rail->tableView->rectForHeader(sectionOf("E")).y - rail->tableView->contentOffset().y, 64);
    EXPECT_EQ(rail->flotageLabel->text(), "E");
}

TEST_F(LetterrailTest, TwoSectionsOfOneLetterGoToTheFirst) {
    auto list = std::make_shared<BrandList>(
        std::vector<std::string>{"A", "B", "C"},
        std::vector<BrandSection>{{"A", {"奥迪", "阿斯顿·马丁"}},
                                  {"B", {"宝马", "奔驰", "本田", "别克", "宝骏", "北汽", "奔腾", "比亚迪"}},
                                  {"B", {"宾利", "保时捷", "标致", "宝沃", "北京", "巴博斯", "布加迪"}},
                                  {"C", {"长安", "长城", "传祺", "昌河", "成功", "长安凯程"}}});
    auto rail = showRail(list);
    ASSERT_TRUE(driver->tap(letterLabel(*rail, "B")));
    EXPECT_EQ(rail->tableView->contentOffset().y, restingOffset(*rail->tableView, 1));
    // Shows that the two sections rest at different offsets. If the list were too short, both
    // would be held at its end and the check above could not tell them apart.
    EXPECT_LT(restingOffset(*rail->tableView, 1), restingOffset(*rail->tableView, 2));
}

TEST_F(LetterrailTest, ANewTouchKeepsTheOverlayUpUntilItsOwnTimeIsOver) {
    auto rail = showRail(pagedList());
    ASSERT_TRUE(driver->tap(letterLabel(*rail, "A")));
    driver->advance(0.3);
    ASSERT_TRUE(driver->tap(letterLabel(*rail, "B")));
    // 0.45 seconds after the first touch but only 0.15 after the second. The 0.25 that follow
    // complete the second touch's own 0.4.
    driver->advance(0.15);  // the first touch's hide would have come now
    EXPECT_EQ(rail->flotageLabel->alpha, 1);
    EXPECT_EQ(rail->flotageLabel->text(), "B");
    driver->advance(0.25);
    EXPECT_EQ(rail->flotageLabel->alpha, 0);
}

TEST_F(LetterrailTest, AnOwnerWithoutThePagerCallsAndANewLetterListRedrawTheStrip) {
    auto list = std::make_shared<BrandList>(alphabet(), brands());
    auto rail = showRail(list);
    ASSERT_TRUE(driver->tap(letterLabel(*rail, "G")));
    EXPECT_TRUE(showsSectionAtTop(*rail, "G"));
    EXPECT_EQ(posted, 1);

    // The owner's list is changed in place, so the strip learns of it only through the reload.
    // Four letters of 15 make 60 points, centred at 64 + 271.5 = 335.5.
    list->letters = {"A", "B", "C", "D"};
    rail->reloadData();
    driver->settle();
    EXPECT_EQ(rail->tableViewIndex->letterLabels().size(), 4u);
    EXPECT_EQ(rail->tableViewIndex->frame(), kit::Rect(340, 64 + (603 - 60) / 2.0, 45, 60));
    EXPECT_EQ(letterLabel(*rail, "G"), nullptr);
    ASSERT_TRUE(driver->tap(letterLabel(*rail, "D")));
    EXPECT_TRUE(showsSectionAtTop(*rail, "D"));
}

TEST_F(LetterrailTest, TouchesAfterTheOwnerIsGoneDoNothingHarmful) {
    auto rail = showRail(pagedList());
    auto strip = rail->tableViewIndex;
    // The label is fetched while everything is in place; its centre is in the strip's coordinates,
    // which is what fireAt takes.
    auto b = letterLabel(*rail, "B");
    const auto before = rail->tableView->contentOffset();
    // The fixture has the last reference, as showRail was given the list outright. From here on
    // the rail has no owner to ask for sections: the strip still knows its letters, so overlay and
    // notification work, but the table has nowhere to go.
    owner.reset();
    ASSERT_TRUE(strip->tapGesture()->fireAt(b->center()));
    EXPECT_EQ(rail->tableView->contentOffset(), before);
    EXPECT_EQ(rail->flotageLabel->text(), "B");
    EXPECT_EQ(posted, 1);
    driver->advance(1);
    EXPECT_EQ(rail->flotageLabel->alpha, 0);
}

}  // namespace
}  // namespace client
