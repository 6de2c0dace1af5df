// The floor cell's article comment form, through a small comment record:
// where the quote, text and bar stand for comments of every shape (the
// height hosts compute is where the bar lands), the like sent to the news
// service and told to the host only when accepted, and the comment drawn.
// VANTREL_PICTURES=DIR keeps the picture.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "kit/foundation/Screen.h"
#include "kit/render/Render.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "src/posts/ArticleComment.h"
#include "src/posts/DiscussDetailCell.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace article_floor_test {

// A comment record as the news folder keeps one.
class SampleComment : public ArticleComment {
public:
    explicit SampleComment(Shown s) : shown(std::move(s)) {}
    Shown shownComment() const override { return shown; }
    Shown shown;
};

// The fixed values come back in the checks: index 12 as the floor number and the liked id, aid
// 2001 in the request, 1234 favourites as 1.2k. An empty quote, car or title means the comment has
// none.
ArticleComment::Shown comment(std::string content, std::string quote, std::string car, std::string title = "") {
    ArticleComment::Shown c;
    c.headUrl = "http://img.vantrel.test/avatar/7.jpg";
    c.index = 12;
    c.aid = 2001;
    c.nickname = "山城骑士";
    c.time = "3小时前";
    c.favourites = 1234;
    c.content = std::move(content);
    c.responseString = std::move(quote);
    c.carType = std::move(car);
    c.achiveTitle = std::move(title);
    return c;
}

// Keeps the indexes the cell reports, so a test can tell a like reported once from one reported
// twice.
struct Likes : FavouritesSuccess {
    void successFavouriteIndex(std::int32_t index) override { liked.push_back(index); }
    std::vector<int> liked;
};

class ArticleFloorTest : public testsupport::ClientTest {
protected:
    void TearDown() override {
        driver.reset();
        ClientTest::TearDown();
    }
    // Fills the cell and then sizes it with the height computed from the same model, as a table's
    // host would. A further call replaces the driver, so only the last cell shown can be tapped or
    // drawn.
    std::shared_ptr<DiscussDetailCell> show(const ArticleComment::Shown& c) {
        auto root = std::make_shared<kit::ViewController>();
        driver = std::make_unique<kit::testing::Driver>(root);
        auto cell = std::make_shared<DiscussDetailCell>();
        auto model = std::make_shared<SampleComment>(c);
        cell->setNewsPost(model);
        cell->setFrame({0, 64, 375, DiscussDetailCell::articleRowHeight(*model)});
        root->view()->addSubview(cell);
        driver->settle();
        return cell;
    }
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(ArticleFloorTest, QuoteAboveTheTextAndTheBarUnderIt) {
    const double W = kit::Screen::main().width;
    const std::string longText(300, 'x');
    // textTop is checked only where there is no quote. The rows with a quote hold -1, because
    // their text starts wherever the quote's measured height ends.
    const struct {
        ArticleComment::Shown c;
        double quoteTop;  // 0: no quote
        double textTop;
    } cases[] = {
        {comment("写得很实在", "", ""), 0, 47},
        {comment("写得很实在", "", "澜岳S5 车主"), 0, 62},
        {comment(longText, "3楼 老司机阿杰: 油耗确实低", ""), 47, -1},
        {comment("同意", "5楼 阿May: 该评论已被删除", "巡峰"), 62, -1},
        {comment("", "", ""), 0, 47},
    };
    for (const auto& c : cases) {
        auto cell = show(c.c);
        const double bar = cell->bottomView->frame().y;
        // The height is computed from the comment alone, without a cell, and must still agree with
        // the laid-out one: the bar's top plus 30.
        EXPECT_DOUBLE_EQ(DiscussDetailCell::articleStack(c.c).rowHeight(), bar + 30) << c.c.content;
        EXPECT_DOUBLE_EQ(bar, cell->contentLabel->frame().maxY() + 10);
        if (c.quoteTop == 0) {
            // A cell that never had a quote may not have built the label, so a missing one is as
            // good as a hidden one.
            EXPECT_TRUE(!cell->responseLabel || cell->responseLabel->hidden);
            // A car text pushes the start down by 15, from 47 to 62; the quote's top moves by the
            // same amount.
            EXPECT_DOUBLE_EQ(cell->contentLabel->frame().y, c.textTop);
            continue;
        }
        ASSERT_TRUE(cell->responseLabel && cell->lineView);
        EXPECT_FALSE(cell->responseLabel->hidden);
        // From 73 with a width of W - 86, the quote ends 13 short of the screen's right edge.
        EXPECT_EQ(cell->responseLabel->frame(),
                  kit::Rect(73, c.quoteTop, W - 86, cell->responseLabel->frame().height));
        // The line is as tall as the quote and ends at 61 + 4 = 65, which leaves 8 before the
        // quoted text.
        EXPECT_EQ(cell->lineView->frame(), kit::Rect(61, c.quoteTop, 4, cell->responseLabel->frame().height));
        EXPECT_DOUBLE_EQ(cell->contentLabel->frame().y, cell->responseLabel->frame().maxY() + 14);
    }
    // Without a car text the badge stands at 15; a title narrows the name.
    auto titled = show(comment("好", "", "", "资深车主"));
    EXPECT_DOUBLE_EQ(titled->achiveIcon->frame().y, 15);
    EXPECT_DOUBLE_EQ(titled->nickName->frame().y, 15);
    EXPECT_EQ(titled->numberLabel->text(), "12楼");
    // 1234 likes are shortened to thousands with one decimal.
    EXPECT_EQ(titled->zanBtn->number->text(), "1.2k");
    // A later fill without a quote hides the one before and reuses nothing of it.
    auto cell = show(comment("同意", "5楼 阿May: 好", ""));
    // Fills the same cell again, as happens when a table reuses it for another comment.
    cell->setNewsPost(std::make_shared<SampleComment>(comment("再来", "", "")));
    EXPECT_TRUE(cell->responseLabel->hidden);
    EXPECT_EQ(cell->lineView->frame(), kit::Rect());
    // The text must move back up to 47; a quote height kept from the first fill would hold it
    // lower.
    EXPECT_DOUBLE_EQ(cell->contentLabel->frame().y, 47);
}

TEST_F(ArticleFloorTest, ALikeIsToldOnlyWhenAccepted) {
    auto cell = show(comment("写得很实在", "", ""));
    auto likes = std::make_shared<Likes>();
    cell->delegate = likes;
    ASSERT_TRUE(driver->tap(std::static_pointer_cast<kit::View>(cell->zanBtn)));
    // Waits for the host to be told, which comes after the reply, so the request is certain to be
    // in the log below.
    ASSERT_TRUE(driver->waitUntil([&] { return !likes->liked.empty(); }));
    EXPECT_EQ(likes->liked, std::vector<int>{12});
    const auto sent = backend().requests().back();
    EXPECT_EQ(sent.prefix, "vantrel_news");
    EXPECT_EQ(sent.funid, 5);
    EXPECT_EQ(sent.data["op_type"].intValue(), 2);
    EXPECT_EQ(sent.data["aid"].intValue(), 2001);
    // The floor's index goes out as a list of one.
    EXPECT_EQ(sent.data["favor_ids"], kit::Value::array({12}));

    // Refused by the service, or failed: the host hears nothing.
    backend().script({"vantrel_news", 5, 2}, kit::Value{{"result", {{"status", 1}, {"reason", ""}}}, {"status", 0}});
    // Nothing reaches the host in these two tries, so the wait has to watch the number of requests
    // instead. The second that follows gives the reply time to be handled.
    std::size_t before = backend().requests().size();
    ASSERT_TRUE(driver->tap(std::static_pointer_cast<kit::View>(cell->zanBtn)));
    ASSERT_TRUE(driver->waitUntil([&] { return backend().requests().size() > before; }));
    driver->advance(1);
    backend().injectFault({"vantrel_news", 5, 2}, backend::Fault::http500());
    before = backend().requests().size();
    ASSERT_TRUE(driver->tap(std::static_pointer_cast<kit::View>(cell->zanBtn)));
    ASSERT_TRUE(driver->waitUntil([&] { return backend().requests().size() > before; }));
    driver->advance(1);
    // Still the single 12 of the first, accepted tap.
    EXPECT_EQ(likes->liked, std::vector<int>{12});
}

TEST_F(ArticleFloorTest, AnArticleFloorDrawn) {
    useAssets();
    auto cell = show(comment("这篇评测写得很实在，1.5T 的油耗我这边实测也在 6.8 左右，高速还能更低。",
                             "3楼 老司机阿杰: 油耗确实低，就是后排略窄", "澜岳S5 2021款", "资深车主"));
    driver->advance(1);
    // At scale 1 a point is one pixel, so window frames can be used directly as pixel positions.
    auto picture = kit::render::renderWindow(*driver->window(), 1);
    ASSERT_TRUE(picture);
    // The picture is written only on request; the checks below read it from memory.
    if (const char* dir = std::getenv("VANTREL_PICTURES")) kit::render::writePng(*picture, std::string(dir) + "/article_floor.png");
    // Counts the pixels in a frame that are nearly grey, with red and green within 0.02, and
    // darker than 0.9. White ground is therefore left out and the strokes of the text remain.
    const auto grey = [&](const kit::Rect& r) {
        int marks = 0;
        for (int y = int(r.y); y < int(r.maxY()); ++y) {
            for (int x = int(r.x); x < int(r.maxX()); ++x) {
                const kit::Color c = picture->pixel(x, y);
                marks += (std::abs(c.r - c.g) < 0.02 && c.r < 0.9) ? 1 : 0;
            }
        }
        return marks;
    };
    // The threshold asks only that some text was drawn; it does not check which.
    EXPECT_GT(grey(cell->responseLabel->frameInWindow()), 20) << "the quoted line is drawn";
    EXPECT_GT(grey(cell->contentLabel->frameInWindow()), 20) << "the text is drawn";
    const kit::Rect bar = cell->lineView->frameInWindow();
    // Takes the middle of the bar, away from edges where the colour may blend with the ground.
    const kit::Color barColour = picture->pixel(int(bar.midX()), int(bar.midY()));
    // Allows a difference of 3 steps out of 255 for rounding in the drawing.
    EXPECT_NEAR(barColour.r, 212.0 / 255, 3.0 / 255) << "the grey quote bar";
}

}  // namespace article_floor_test
}  // namespace client
