// The feed cells: label icons in the order their downloads end, a late icon
// of a reused cell, the picture mosaic, and the cache limit of the news tab.

#include <gtest/gtest.h>

#include "kit/foundation/FileIO.h"
#include "kit/net/HttpClient.h"
#include "kit/testing/Driver.h"
#include "kit/ui/Window.h"
#include "src/news/NewsCollectionCell.h"
#include "src/news/NewsImageCell.h"
#include "src/news/NewsViewController.h"
#include "src/session/ICSandboxHelper.h"
#include "tests/src/support/ClientTest.h"

namespace client::news_test {
namespace {

using kit::Value;

// Puts single cells into a bare screen, without the news tab around them. Tests set a model, wait
// for the pictures through the driver, and then read frames and subviews.
class NewsCellsTest : public testsupport::ClientTest {
protected:
    // Each cell gets the same place and width and is added to the window, so cells shown one after
    // another overlap unless they are removed.
    template <class Cell>
    std::shared_ptr<Cell> shown(double height) {
        auto cell = std::make_shared<Cell>();
        cell->setFrame({13, 0, 349, height});
        window->addSubview(cell);
        return cell;
    }
    // Waits until no download is running, failed ones included, and then lets the driver settle.
    // Checks that something did not appear mean little before this.
    void settleLoads() {
        ASSERT_TRUE(driver.waitUntil([] { return kit::HttpClient::inFlight() == 0; }));
        driver.settle();
    }
    // Must stay ahead of the next two members: they are initialised in declaration order, and both
    // are built from the screen.
    std::shared_ptr<kit::ViewController> screen = std::make_shared<kit::ViewController>();
    kit::testing::Driver driver{screen};
    std::shared_ptr<kit::View> window = screen->view();
};

Value label(const std::string& address) { return Value{{"icon", address}}; }

// Of four labels two give an icon; the address under "nothing" and the icon that is a number give
// none. The two good ones must stand next to each other as if the others had not been sent.
TEST_F(NewsCellsTest, LabelIconsLineUpWithoutGapsForFailedOnes) {
    auto cell = shown<NewsCollectionCell>(81);
    cell->setModel(NewsModel(Value{{"id", 1},
                                   {"title", "标题"},
                                   {"refIconTags", Value::array({label("http://img.vantrel.test/label/a.png"),
                                                                 label("http://img.vantrel.test/nothing/b.gif"),
                                                                 Value{{"icon", 5}},
                                                                 label("http://img.vantrel.test/label/c.png")})}}));
    ASSERT_TRUE(driver.waitUntil([&] { return cell->placedIcons().size() == 2u; }));
    // Two icons are already placed here; the remaining downloads are awaited so that a late third
    // one would be noticed.
    settleLoads();
    cell->layoutIfNeeded();
    const auto& icons = cell->placedIcons();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0]->frame().height, 13);
    EXPECT_EQ(icons[0]->frame().width, 26);  // 13 high at the picture's 2:1 shape
    // With a width of 26 and a gap of 5, the second icon starts 31 to the right of the first.
    EXPECT_EQ(icons[1]->frame().x, icons[0]->frame().x + icons[0]->frame().width + 5);
    int pictureViews = 0;
    // Adds 1 for each match. Counting the views themselves shows that a failed label leaves no
    // empty picture view behind.
    for (const auto& v : cell->contentView()->subviews()) pictureViews += v->className() == "ImageView";
    EXPECT_EQ(pictureViews, 2);
}

// Label icons, a title of one or two lines and the counts share the cell's text
// column: whatever the title's length, each shows whole and apart.
TEST_F(NewsCellsTest, LabelIconsLeaveTheTitleAndTheCountsWhole) {
    // Where the icons are expected: in a row of their own above the date, beside the end of the
    // title's last line, or in the date's row.
    enum Row { AboveDate, TitleEnd, DateRow };
    const struct {
        const char* title;
        Row row;
    } cases[] = {
        {"标题", AboveDate},
        {"澜岳S5对比北辰X3：空间谁更实用", TitleEnd},              // a short last line
        {"小保养自己做：机油滤芯更换全过程，老师傅手把手教你", DateRow},  // a full last line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        auto cell = shown<NewsCollectionCell>(81);
        cell->setModel(NewsModel(Value{{"id", 1},
                                       {"title", c.title},
                                       {"commentsCount", 71},
                                       {"readCount", 270000},
                                       {"refIconTags", Value::array({label("http://img.vantrel.test/label/a.png"),
                                                                     label("http://img.vantrel.test/label/c.png")})}}));
        ASSERT_TRUE(driver.waitUntil([&] { return cell->placedIcons().size() == 2u; }));
        settleLoads();
        cell->layoutIfNeeded();
        // The title's lines as drawn, each as wide as its own text.
        std::vector<kit::Rect> lines;
        kit::Rect title = cell->titleLabel->frame();
        for (const auto& line : cell->titleLabel->textLayout().lines) {
            // Uses the width of the line's text, not of the label, so an icon may stand to the
            // right of a short last line without counting as an overlap. The copied title frame
            // serves as a cursor that moves down line by line.
            lines.push_back({title.x, title.y, line.width, line.height});
            title.y += line.height;
        }
        EXPECT_FALSE(cell->titleLabel->isTruncated());
        EXPECT_FALSE(cell->commentsLabel->isTruncated());
        const kit::Rect counts = cell->commentsLabel->frame();
        // Measured with practically unlimited room, this is the text's natural width. The label's
        // frame may be wider, so the text begins at maxX minus this width.
        const double countsText = cell->commentsLabel->sizeThatFits({1e6, 1e6}).width;
        std::size_t drawn = 0;
        for (const auto& icon : cell->placedIcons()) {
            // An icon may be hidden instead of placed; hidden ones are left out of the overlap
            // checks.
            if (icon->hidden) continue;
            ++drawn;
            const kit::Rect f = icon->frame();
            for (const auto& line : lines) EXPECT_FALSE(f.intersects(line));
            EXPECT_FALSE(f.intersects(cell->timeLabel->frame()));
            const kit::Rect date = cell->timeLabel->frame();
            if (c.row == AboveDate) {
                EXPECT_LE(f.maxY(), date.y);
            }
            if (c.row == TitleEnd) {
                // The icon's middle has to lie within the height of the last line, which allows
                // the two to differ in height.
                EXPECT_TRUE(f.midY() > lines.back().y && f.midY() < lines.back().maxY());
            }
            if (c.row == DateRow) {
                EXPECT_TRUE(f.midY() > date.y && f.midY() < date.maxY());
                EXPECT_LE(f.maxX(), counts.maxX() - countsText);  // clear of the right-aligned counts
            }
        }
        // Without this a cell that hid all its icons would pass, since the checks above would
        // never run.
        EXPECT_GE(drawn, 1u);
        // The next case puts its cell in the same place.
        cell->removeFromSuperview();
    }
}

TEST_F(NewsCellsTest, ALateIconOfAReusedCellTouchesNothing) {
    auto cell = shown<NewsCollectionCell>(81);
    cell->setModel(NewsModel(Value{{"id", 1}, {"refIconTags", Value::array({label("http://img.vantrel.test/label/a.png")})}}));
    // Gives the cell a new model while the icon of the first may still be on its way; this model
    // has no labels, so any icon that appears is a leftover.
    cell->setModel(NewsModel(Value{{"id", 2}, {"title", "下一条"}}));
    // Another cell waits for the same picture: once it has it, so would the first.
    auto witness = shown<NewsCollectionCell>(81);
    witness->setModel(NewsModel(Value{{"refIconTags", Value::array({label("http://img.vantrel.test/label/a.png")})}}));
    ASSERT_TRUE(driver.waitUntil([&] { return witness->placedIcons().size() == 1u; }));
    settleLoads();
    EXPECT_TRUE(cell->placedIcons().empty());
    // Looks at the views as well as the list of placed icons, so a picture added without being
    // recorded is also caught.
    for (const auto& v : cell->contentView()->subviews()) EXPECT_NE(v->className(), "ImageView");
}

TEST_F(NewsCellsTest, TheMosaicShowsPlaceholdersWherePicturesAreMissing) {
    auto cell = shown<NewsImageCell>(210);
    // One picture for three places. The count tests the upper end: 1,000,000 would be 100w at
    // 10,000 to the w, but the label stops at 99w.
    cell->setModel(NewsModel(Value{{"type", 2}, {"commentsCount", 1'000'000},
                                   {"sections", Value::array({Value{{"image", "http://img.vantrel.test/news/1.jpg"}}})}}));
    // The placeholder of the first place hides once its picture is there, so this waits for the
    // download.
    ASSERT_TRUE(driver.waitUntil([&] { return cell->firstImageView->defaultImageView->hidden; }));
    EXPECT_FALSE(cell->firstImageView->imageView->hidden);
    EXPECT_TRUE(cell->firstImageView->defaultImageView->hidden);
    EXPECT_TRUE(cell->secondImageView->imageView->hidden);
    EXPECT_FALSE(cell->thirdImageView->defaultImageView->hidden);
    EXPECT_EQ(cell->imageCount->text(), "1");
    EXPECT_EQ(cell->commentsLabel->text(), "评论99w");
    // The same cell again, now without sections: the count returns to 0 and the earlier picture
    // must not stay visible.
    cell->setModel(NewsModel(Value{{"type", 2}}));
    EXPECT_EQ(cell->imageCount->text(), "0");
    EXPECT_TRUE(cell->firstImageView->imageView->hidden);
}

TEST_F(NewsCellsTest, CachesAreClearedOnlyAboveOneHundredMegabytes) {
    const std::string file = ICSandboxHelper::libCachePath() + "/old.bin";
    // The limit is exclusive: exactly 100.0 keeps the file and 100.5 removes it. The size is
    // passed in, so a one-byte file is enough.
    for (double size : {100.0, 100.5}) {
        // Written anew in each round, so the outcome does not depend on the round before.
        ASSERT_TRUE(kit::file::writeAtomically(file, "x"));
        NewsViewController::clearCachesIfAbove(size);
        EXPECT_EQ(kit::file::exists(file), size == 100.0) << size;
    }
}

}  // namespace
}  // namespace client::news_test
