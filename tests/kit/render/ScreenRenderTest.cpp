/*
 * Draws a whole window or a single view into a picture, then checks colours at chosen points and
 * counts pixels that stray from a background colour. SetUp builds a fresh screen for each test,
 * which alters it or adds to it before rendering; the table and HUD tests also lay the window out
 * first. Places are given in points, so the same place serves at scale 1 and 2, while pixelWidth
 * and pixel go by the picture's own pixels. The expected numbers follow from the frames in SetUp,
 * so moving a view there means working out the probes and the empty areas again.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/FileIO.h"
#include "kit/media/ImageCodec.h"
#include "kit/render/PictureBuffers.h"
#include "kit/render/Render.h"
#include "kit/ui/Label.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"
#include "tests/kit/render/RenderFixture.h"

namespace kit::testsupport {
namespace {

// SetUp paints the navigation area and the page with these same values written out again, so a
// change has to be made in both places.
const Rgb kNavigation{4, 19, 27};
const Rgb kPage{245, 245, 245};

std::shared_ptr<View> box(const Rect& frame, Color color) {
    auto v = std::make_shared<View>(frame);
    v->backgroundColor = color;
    return v;
}

class ScreenRender : public RenderTest {
protected:
    // A page under a 64-point navigation area, a title label, and views that
    // exercise hiding, corners, borders, clipping, alpha and transforms.
    void SetUp() override {
        RenderTest::SetUp();
        window = std::make_shared<Window>();
        // Covers the whole window, so a point that no later view covers shows the page colour,
        // which is what the checks for empty areas rely on.
        page = box(window->bounds(), Color::rgb(245, 245, 245));
        window->addSubview(page);
        page->addSubview(box({0, 0, 375, 64}, Color::rgb(4, 19, 27)));

        title = std::make_shared<Label>(Rect{16, 80, 200, 30});
        title->setText("车友社区 Vantrel");
        title->font = Font::boldSystem(20);
        title->textColor = Color::rgb(34, 34, 34);
        page->addSubview(title);

        // The red boxes must leave no trace: each is probed at its middle, x = 325, for the page
        // colour. In the third only the parent is hidden, which shows that hiding reaches the
        // subviews.
        auto hidden = box({300, 100, 50, 50}, Color::red());
        hidden->hidden = true;
        page->addSubview(hidden);
        auto clear = box({300, 160, 50, 50}, Color::red());
        clear->alpha = 0;
        page->addSubview(clear);
        auto hiddenParent = box({300, 220, 50, 50}, Color::clear());
        hiddenParent->hidden = true;
        hiddenParent->addSubview(box({0, 0, 50, 50}, Color::red()));
        page->addSubview(hiddenParent);

        // Spans 120 to 220 across and 560 to 640 down. The top left corner's circle is centred on
        // (140, 580), so the probe at (121, 561) lies about 26.9 points from it, past the radius
        // of 20, and must show the page.
        auto rounded = box({120, 560, 100, 80}, Color::rgb(200, 30, 30));
        rounded->layer().cornerRadius = 20;
        page->addSubview(rounded);

        // The border is expected inside the frame: x = 251 is one point in and must be blue, while
        // (290, 440) is beyond the 4 points of border and must be white.
        auto bordered = box({250, 400, 80, 80}, Color::white());
        bordered->layer().borderWidth = 4;
        bordered->layer().borderColor = Color::rgb(0, 0, 200);
        page->addSubview(bordered);

        // The child covers 50 to 150 across and 430 to 530 down on the page, but the clipper ends
        // at (80, 460). So (70, 450) shows blue, and (100, 480), though inside the child, shows
        // the page.
        auto clipper = box({20, 400, 60, 60}, Color::clear());
        clipper->setClipsToBounds(true);
        clipper->addSubview(box({30, 30, 100, 100}, Color::rgb(0, 0, 200)));
        page->addSubview(clipper);

        // Half of black over the page's 245 gives 122.5, hence the 123 the probe expects.
        auto faded = box({20, 300, 60, 60}, Color::black());
        faded->alpha = 0.5;
        page->addSubview(faded);

        // 100 x 20 turned upright about its center.
        auto turned = box({0, 0, 100, 20}, Color::rgb(0, 160, 0));
        // Upright, the bar spans 177.5 to 197.5 across and 430 to 530 down. Unturned it would
        // cover (227.5, 480) and miss (187.5, 440), so the two probes would both fail if the
        // transform were ignored.
        turned->setCenter({187.5, 480});
        turned->setTransform(AffineTransform::rotation(M_PI / 2));
        page->addSubview(turned);
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<View> page;
    std::shared_ptr<Label> title;
};

TEST_F(ScreenRender, ShowsTheScreenAtBothScales) {
    struct Probe {
        const char* what;
        Point at;
        Rgb expected;
    };
    // The first three probes sit by the edge at 64 points, half a point to either side of it, so
    // an edge misplaced by a whole point is caught at both scales.
    const Probe probes[] = {
        {"navigation area", {10, 5}, kNavigation},
        {"navigation area, bottom row", {370, 63.5}, kNavigation},
        {"page just under it", {370, 64.5}, kPage},
        {"hidden view", {325, 125}, kPage},
        {"transparent view", {325, 185}, kPage},
        {"child of a hidden view", {325, 245}, kPage},
        {"rounded corner cut away", {121, 561}, kPage},
        {"rounded box, middle", {170, 600}, {200, 30, 30}},
        {"rounded box, middle of an edge", {120.5, 600}, {200, 30, 30}},
        {"border", {251, 440}, {0, 0, 200}},
        {"inside the border", {290, 440}, {255, 255, 255}},
        {"clipped child, inside", {70, 450}, {0, 0, 200}},
        {"clipped child, outside", {100, 480}, kPage},
        {"half transparent black", {50, 330}, {123, 123, 123}},
        {"turned bar, along", {187.5, 440}, {0, 160, 0}},
        {"turned bar, beside", {227.5, 480}, kPage},
    };
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        ImagePtr shot = render::renderWindow(*window, scale);
        ASSERT_EQ(shot->pixelWidth(), int(375 * scale));
        ASSERT_EQ(shot->pixelHeight(), int(667 * scale));
        EXPECT_EQ(shot->scale(), scale);
        for (const auto& p : probes) {
            // The tolerance of 3 leaves room for rounding in blended colours, such as the half
            // transparent black.
            EXPECT_PRED3(near, at(*shot, p.at), p.expected, 3) << p.what << " is " << at(*shot, p.at);
        }
        // The title's text is drawn, and only inside its frame.
        EXPECT_GT(countUnlike(*shot, title->frame(), kPage, 60), int(40 * scale * scale));
        // A negative inset grows the frame by 8 points a side, to 72 to 118 down. That still lies
        // below the navigation area's edge at 64, so the margin holds nothing but page.
        Rect around = title->frame().insetBy(-8, -8);
        // The smaller box lies within the larger, so the difference is the ink in the margin
        // alone. A tolerance of 0 lets even a faint smoothed edge count.
        int outside = countUnlike(*shot, around, kPage, 0) - countUnlike(*shot, title->frame(), kPage, 0);
        EXPECT_EQ(outside, 0);
    }
}

TEST_F(ScreenRender, CutsTextThatDoesNotFit) {
    title->setText("车友社区 the community of people who drive and love their cars");
    ImagePtr truncated = render::renderWindow(*window, 2);
    title->lineBreakMode = LineBreakMode::ByClipping;
    ImagePtr clipped = render::renderWindow(*window, 2);

    // Both stay inside the frame; only the truncating one ends in "…", so they differ near the right edge.
    Rect tail{title->frame().maxX() - 24, title->frame().y, 24, title->frame().height};
    // The text is far too long for the 200 points of the title, so any drawing past the frame
    // would show up in this wider box.
    Rect around = title->frame().insetBy(-8, -8);
    for (const auto& shot : {truncated, clipped}) {
        EXPECT_EQ(countUnlike(*shot, around, kPage, 0), countUnlike(*shot, title->frame(), kPage, 0));
    }
    int differing = 0;
    // Half a point is one pixel at scale 2, so the loops look at each pixel of the tail once.
    for (double y = tail.y; y < tail.maxY(); y += 0.5) {
        for (double x = tail.x; x < tail.maxX(); x += 0.5) {
            if (!near(at(*truncated, {x, y}), at(*clipped, {x, y}), 40)) ++differing;
        }
    }
    EXPECT_GT(differing, 10);
}

TEST_F(ScreenRender, LabelsKeepToTheirLineCount) {
    auto body = std::make_shared<Label>(Rect{16, 130, 200, 120});
    // One unbroken word, much wider than two lines of 200 points can hold, so the limit of two
    // lines has to cut it.
    body->setText(std::string(60, 'W'));
    body->font = Font::system(17);
    body->textColor = Color::black();
    body->numberOfLines = 2;
    body->textAlignment = TextAlignment::Center;
    page->addSubview(body);
    ImagePtr shot = render::renderWindow(*window, 1);

    // Two lines of ceil(17 * 1.2) = 21 points, centred in 120: ink only between 39 and 81 points down.
    double lineTop = 130 + (120 - 42) / 2.0;
    // With lineTop at 169 the lines take 169 to 190 and 190 to 211. The bands above and below,
    // each 39 points high, must stay exactly the page colour; a third line would put ink in them.
    EXPECT_EQ(countUnlike(*shot, {16, 130, 200, lineTop - 130}, kPage, 0), 0);
    EXPECT_EQ(countUnlike(*shot, {16, lineTop + 42, 200, 250 - lineTop - 42}, kPage, 0), 0);
    EXPECT_GT(countUnlike(*shot, {16, lineTop, 200, 21}, kPage, 60), 100);
    EXPECT_GT(countUnlike(*shot, {16, lineTop + 21, 200, 21}, kPage, 60), 100);
}

TEST_F(ScreenRender, DrawsTheHudOverTheWindow) {
    // The HUD is never handed a window, so this one is made key and visible before the HUD is
    // shown.
    window->makeKeyAndVisible();
    ImagePtr before = render::renderWindow(*window, 1);
    EXPECT_EQ(at(*before, {187.5, 333.5}), kPage);

    ProgressHUD::showSuccessWithStatus("已保存");
    window->layoutIfNeeded();
    ImagePtr shot = render::renderWindow(*window, 1);
    // The dark panel sits in the middle, with a white mark and white text on it.
    Rect middle{147, 300, 80, 70};
    // More than half of the 5600 square points must have left the page colour, which thin text
    // alone would not manage.
    EXPECT_GT(countUnlike(*shot, middle, kPage, 30), 80 * 70 / 2);
    EXPECT_GT(countUnlike(*shot, middle, {49, 49, 49}, 60), 40);
    // A point near the bottom left corner keeps its exact colour, so the HUD must not dim the
    // window around its panel.
    EXPECT_EQ(at(*shot, {20, 640}), kPage);
}

class Rows : public TableViewDataSource {
public:
    int numberOfRows(TableView&, int) override { return 40; }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& ip) override {
        auto cell = table.dequeueReusableCell("row", ip);
        // Text and background are set on every call, because a dequeued cell may have served
        // another row before.
        cell->textLabel()->setText("第 " + std::to_string(ip.row) + " 行");
        cell->backgroundColor = Color::white();
        return cell;
    }
};

TEST_F(ScreenRender, TablesDrawTheirVisibleCellsInsideTheirBounds) {
    auto rows = std::make_shared<Rows>();
    // 220 points hold exactly five rows of 44, so the table ends at 284 on a row's edge. Added
    // last, it covers the title.
    auto table = std::make_shared<TableView>(Rect{0, 64, 375, 220});
    table->setDataSource(rows);
    page->addSubview(table);
    table->reloadData();
    window->layoutIfNeeded();

    ImagePtr shot = render::renderWindow(*window, 2);
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        // Leaves out 4 points at the top and bottom of the row, so that the hairline is not
        // counted as text.
        Rect r{15, 64 + 44.0 * row + 4, 200, 36};
        EXPECT_GT(countUnlike(*shot, r, {255, 255, 255}, 60), 50);
        // A hairline under each row, starting 15 points in.
        EXPECT_PRED3(near, at(*shot, {200, 64 + 44.0 * (row + 1) - 0.25}), (Rgb{199, 199, 199}), 4);
        EXPECT_PRED3(near, at(*shot, {5, 64 + 44.0 * (row + 1) - 0.25}), (Rgb{255, 255, 255}), 0);
    }
    // Rows past the table's bottom are not drawn over the page.
    EXPECT_EQ(countUnlike(*shot, {90, 284, 80, 100}, kPage, 0), 0);

    // Scrolls by ten whole rows, so row 10 lands where row 0 was and the same box can be compared.
    // Different row numbers should give different amounts of ink.
    table->setContentOffset({0, 44 * 10});
    window->layoutIfNeeded();
    ImagePtr scrolled = render::renderWindow(*window, 2);
    EXPECT_GT(countUnlike(*scrolled, {15, 68, 200, 36}, {255, 255, 255}, 60), 50);
    EXPECT_NE(countUnlike(*scrolled, {15, 68, 200, 36}, {255, 255, 255}, 60),
              countUnlike(*shot, {15, 68, 200, 36}, {255, 255, 255}, 60));
}

TEST_F(ScreenRender, WritesAPngOfTheScreen) {
    ImagePtr shot = render::renderWindow(*window, 2);
    std::string path = home() + "/screen.png";
    ASSERT_TRUE(render::writePng(*shot, path));
    auto bytes = file::read(path);
    ASSERT_TRUE(bytes);
    ImagePtr back = ImageCodec::decode(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), 750);
    // PNG is lossless, so the decoded pixels must match exactly, not just nearly.
    EXPECT_EQ(back->pixels(), shot->pixels());
    EXPECT_FALSE(render::writePng(*shot, home() + "/no/such/folder/screen.png"));
}

TEST_F(ScreenRender, DrawsOneViewOnAClearBackground) {
    auto card = box({40, 40, 100, 60}, Color::rgb(4, 19, 27));
    card->layer().cornerRadius = 12;
    card->addSubview(box({10, 10, 20, 20}, Color::white()));
    // The picture takes the card's own size, 100 x 60 points at scale 2, and its corner is the
    // card's corner: the frame's offset of 40 plays no part in the probes below.
    ImagePtr shot = render::renderView(*card, 2);
    ASSERT_EQ(shot->pixelWidth(), 200);
    ASSERT_EQ(shot->pixelHeight(), 120);
    EXPECT_EQ(shot->pixel(0, 0).a, 0);
    EXPECT_EQ(at(*shot, {50, 30}), kNavigation);
    EXPECT_EQ(at(*shot, {15, 15}), (Rgb{255, 255, 255}));
    EXPECT_EQ(shot->pixel(100, 60).a, 1);
}

TEST_F(ScreenRender, AHalfClearViewKeepsItsColourWithHalfItsAlpha) {
    // Pictures of a few sizes, so that pixels fall in whole runs and in the
    // odd ones left at the end: every corner holds the colour itself.
    struct Case {
        Size size;
        double scale;
    };
    for (const Case& c : {Case{{10, 3}, 1}, Case{{40, 40}, 2}, Case{{3, 3}, 1}}) {
        SCOPED_TRACE(testing::Message() << c.size.width << "x" << c.size.height << " at " << c.scale);
        auto glass = box({0, 0, c.size.width, c.size.height}, Color::rgb(200, 100, 50).withAlpha(0.5));
        ImagePtr shot = render::renderView(*glass, c.scale);
        const int w = shot->pixelWidth(), h = shot->pixelHeight();
        for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            const Color seen = shot->pixel(x, y);
            // The colour must come back undimmed by the alpha: multiplied by it, red would read
            // about 100, not 200. The tolerance of 2 allows for rounding.
            EXPECT_PRED3(near, (Rgb{seen.red255(), seen.green255(), seen.blue255()}), (Rgb{200, 100, 50}), 2);
            EXPECT_NEAR(seen.a * 255, 128, 1);
        }
    }
}

TEST_F(ScreenRender, APictureLetGoLendsItsMemoryToTheNextWhileOneStillHeldKeepsItsPixels) {
    // Start from an empty keep: buffers let go by earlier tests could fill it
    // (then the first picture's memory is not kept) or be taken before it.
    while (render::PictureBuffers::kept() > 0) render::PictureBuffers::take(render::PictureBuffers::kMinBytes);
    ImagePtr first = render::renderWindow(*window, 2);
    // A copy, since the picture itself is let go below. The bare pointer after it is only
    // compared, never read through.
    const std::vector<std::uint8_t> firstPixels = first->pixels();
    const std::uint8_t* firstMemory = first->pixels().data();

    // Another colour makes stale memory visible: had the second picture been drawn over the first,
    // the first's pixels would have turned red.
    page->backgroundColor = Color::rgb(200, 30, 30);
    ImagePtr second = render::renderWindow(*window, 2);
    EXPECT_NE(second->pixels().data(), firstMemory);
    EXPECT_EQ(at(*second, {200, 300}), (Rgb{200, 30, 30}));
    EXPECT_EQ(first->pixels(), firstPixels);

    // The memory comes back drawn afresh: the same screen gives the same pixels.
    first.reset();
    page->backgroundColor = Color::rgb(245, 245, 245);
    ImagePtr third = render::renderWindow(*window, 2);
    EXPECT_EQ(third->pixels().data(), firstMemory);
    EXPECT_EQ(third->pixels(), firstPixels);
    EXPECT_EQ(at(*second, {200, 300}), (Rgb{200, 30, 30}));

    // A smaller view's picture, drawn into kept memory, is cleared around it.
    second.reset();
    auto card = box({0, 0, 300, 300}, Color::clear());
    card->addSubview(box({10, 10, 20, 20}, Color::white()));
    ImagePtr small = render::renderView(*card, 2);
    EXPECT_EQ(small->pixel(0, 0).a, 0);
    EXPECT_EQ(small->pixel(599, 599).a, 0);
    EXPECT_EQ(at(*small, {15, 15}), (Rgb{255, 255, 255}));
}

}  // namespace
}  // namespace kit::testsupport
