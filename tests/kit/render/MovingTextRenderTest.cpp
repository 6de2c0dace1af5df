// Text in a moving view is set once into pixels and copied on later frames,
// landing exactly where setting it on the whole pixel would put it; text
// that stands still is set each frame as before.

#include <cairo.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Text.h"
#include "kit/render/Painter.h"
#include "kit/render/TextPainter.h"
#include "kit/render/TextRasters.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextMetrics.h"
#include "tests/kit/render/RenderFixture.h"

namespace kit::testsupport {
namespace moving_text_render {

using render::TextBlock;
using render::TextPainter;

constexpr int kWidth = 400, kHeight = 200;
constexpr double kScale = 2;

struct Canvas {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    Canvas() {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    ~Canvas() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    std::vector<unsigned char> bytes() {
        cairo_surface_flush(surface);
        const unsigned char* p = cairo_image_surface_get_data(surface);
        return {p, p + std::size_t(cairo_image_surface_get_stride(surface)) * kHeight};
    }
};

class MovingTextRender : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        TextPainter::forgetRasters();
        root = std::make_shared<View>(Rect{0, 0, kWidth / kScale, kHeight / kScale});
        root->backgroundColor = Color::white();
        strip = std::make_shared<View>(Rect{0, 20, kWidth / kScale, 40});
        root->addSubview(strip);
        label = std::make_shared<Label>(Rect{0, 10, 400, 20});
        label->font = Font::system(14);
        label->setText("车友会 Vantrel 2026 gjpqy");
        strip->addSubview(label);
    }
    void TearDown() override {
        TextPainter::forgetRasters();
        RenderTest::TearDown();
    }
    // The strip's bounds slide as a marquee's do, 60 points a second.
    void slide() {
        LayerAnimation run;
        run.keyPath = "bounds.origin.x";
        run.duration = 10;
        run.fromValue = Value(0.0);
        run.toValue = Value(600.0);
        strip->layer().addAnimation("slide", std::move(run));
    }
    struct Frame {
        std::vector<unsigned char> pixels;
        std::size_t linesSet = 0;
    };
    Frame frame() {
        Canvas canvas;
        cairo_scale(canvas.cr, kScale, kScale);
        render::Painter painter(canvas.cr);
        painter.drawRoot(*root);
        return {canvas.bytes(), painter.linesSet()};
    }

    std::shared_ptr<View> root;
    std::shared_ptr<View> strip;
    std::shared_ptr<Label> label;
};

TEST_F(MovingTextRender, KeptPixelsMatchTextSetAtTheRoundedOrigin) {
    struct Text {
        const char* text;
        Rect box;
        int lines;
        TextAlignment alignment;
        Color color;
    } texts[] = {
        {"车友会 Vantrel 2026 gjpqy", {10, 5, 180, 20}, 1, TextAlignment::Left, Color::black()},
        {"发帖成功，可在最新中查看 and read on past the edge", {12, 30, 95.3, 20}, 1, TextAlignment::Left,
         Color{0.8, 0.1, 0.2, 1}},
        {"Two lines of text that wrap inside a narrow box, cut at the end of the second", {4, 50, 120, 40}, 2,
         TextAlignment::Center, Color{0.1, 0.3, 0.9, 0.6}},
        {"ÀÉÎ right 价格", {20, 60, 150, 25}, 1, TextAlignment::Right, Color::gray(0.3)},
    };
    const Point offsets[] = {{0.3, 0.7}, {0.5, 0.25}, {0.75, 0.5}, {-0.4, 1.6}, {13.49, -2.51}};
    for (const auto& t : texts) {
        for (const Point& o : offsets) {
            SCOPED_TRACE(std::string(t.text) + " at " + std::to_string(o.x) + "," + std::to_string(o.y));
            TextBlock block;
            block.text = t.text;
            block.font = Font::system(14);
            block.color = t.color;
            block.alignment = t.alignment;
            block.numberOfLines = t.lines;
            block.lineBreakMode = t.lines == 1 ? LineBreakMode::ByTruncatingTail : LineBreakMode::ByWordWrapping;
            Canvas kept;
            {
                const TextPainter::Moving moving(true);
                cairo_translate(kept.cr, o.x, o.y);
                cairo_scale(kept.cr, kScale, kScale);
                TextPainter::draw(kept.cr, block, t.box);
            }
            // Set directly where the block's device origin rounds to.
            Canvas direct;
            const double ox = std::round(o.x + t.box.x * kScale) - t.box.x * kScale;
            const double oy = std::round(o.y + t.box.y * kScale) - t.box.y * kScale;
            cairo_translate(direct.cr, ox, oy);
            cairo_scale(direct.cr, kScale, kScale);
            TextPainter::draw(direct.cr, block, t.box);
            const auto a = kept.bytes(), b = direct.bytes();
            EXPECT_TRUE(a == b) << "kept pixels differ from the text set at the rounded origin";
            Canvas blank;
            EXPECT_FALSE(a == blank.bytes()) << "the text shows";
        }
    }
    EXPECT_GT(TextPainter::keptRasterBytes(), 0u);
}

TEST_F(MovingTextRender, AMovingLabelIsSetOnceThenCopied) {
    EXPECT_EQ(frame().linesSet, 1u) << "still text is set each frame";
    EXPECT_EQ(frame().linesSet, 1u);
    EXPECT_EQ(TextPainter::keptRasterBytes(), 0u) << "nothing kept for still text";
    slide();
    RunLoop::main().advance(0.1);
    const Frame first = frame();
    EXPECT_EQ(first.linesSet, 1u) << "set once into the kept pixels";
    RunLoop::main().advance(1.0 / 60);
    const Frame second = frame();
    EXPECT_EQ(second.linesSet, 0u) << "copied, not set again";
    EXPECT_FALSE(first.pixels == second.pixels) << "the text moved";
    EXPECT_GT(TextPainter::keptRasterBytes(), 0u);
}

TEST_F(MovingTextRender, AChangeWhileMovingShowsAtOnce) {
    struct Change {
        const char* what;
        void (*apply)(Label&);
    } changes[] = {
        {"text", [](Label& l) { l.setText("另一段文字 other words"); }},
        {"colour", [](Label& l) { l.textColor = Color{0.9, 0.1, 0.1, 1}; }},
        {"font", [](Label& l) { l.font = Font::boldSystem(14); }},
        {"size", [](Label& l) { l.font = Font::system(12); }},
    };
    slide();
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        label->setText("车友会 Vantrel 2026 gjpqy");
        label->textColor = Color::black();
        label->font = Font::system(14);
        RunLoop::main().advance(0.1);
        const Frame before = frame();
        c.apply(*label);
        const Frame after = frame();
        TextPainter::forgetRasters();
        const Frame fresh = frame();
        EXPECT_FALSE(after.pixels == before.pixels) << "the change shows";
        EXPECT_TRUE(after.pixels == fresh.pixels) << "as a first drawing of the changed label shows it";
    }
}

TEST_F(MovingTextRender, KeptPixelsStayWithinTheirBudgetDroppingTheOldestFirst) {
    label->setFrame({0, 10, 1000, 20});
    slide();
    RunLoop::main().advance(0.1);
    auto textOf = [](int i) { return "label number " + std::to_string(i) + std::string(40, 'W'); };
    const int count = 40;  // each a few hundred kilobytes: far more than the budget together
    for (int i = 0; i < count; ++i) {
        label->setText(textOf(i));
        EXPECT_EQ(frame().linesSet, 1u);
        EXPECT_LE(TextPainter::keptRasterBytes(), render::TextRasters::kBudget);
    }
    EXPECT_GT(TextPainter::keptRasterBytes(), render::TextRasters::kBudget / 2);
    label->setText(textOf(count - 1));
    EXPECT_EQ(frame().linesSet, 0u) << "the last kept is still there";
    label->setText(textOf(0));
    EXPECT_EQ(frame().linesSet, 1u) << "the first was let go";
}

// Painting only some pixels, a still block sets just the lines that reach
// them, and those pixels come out as in a picture of the whole.
TEST_F(MovingTextRender, TextPaintedInPartsSetsOnlyTheLinesThatReachThem) {
    TextBlock block;
    block.text = "First line gjpqy ÀÉ 价格, then a second line and a third one 车友会";
    block.font = Font::system(14);
    // Three of the four lines it wraps into, whatever the box's rule for a
    // last line that hangs below it.
    block.numberOfLines = 3;
    block.lineBreakMode = LineBreakMode::ByWordWrapping;
    const Rect box{10.25, 20.5, 120, 80};
    Canvas whole;
    cairo_scale(whole.cr, kScale, kScale);
    TextPainter::draw(whole.cr, block, box);
    // Centred in the box, the three lines stand at device rows 61 to 181.
    struct Part {
        const char* where;
        int x, y, width, height;  // device pixels
        int lines;                // set for it; -1: not counted
    } parts[] = {
        {"a strip through the first line", 0, 75, kWidth, 4, 1},
        {"a pixel row just above the text", 0, 58, kWidth, 1, -1},
        {"rows just under the last line", 0, 182, kWidth, 18, -1},
        {"a column at the left edge", 20, 0, 2, kHeight, 3},
        {"a column at the box's right edge", 259, 0, 3, kHeight, -1},
        {"a small square in the middle line", 100, 120, 6, 6, 1},
        {"nothing near the text", 300, 10, 20, 20, 0},
    };
    for (const auto& part : parts) {
        SCOPED_TRACE(part.where);
        Canvas painted;
        cairo_rectangle(painted.cr, part.x, part.y, part.width, part.height);
        cairo_clip(painted.cr);
        cairo_scale(painted.cr, kScale, kScale);
        const std::size_t before = TextPainter::linesSet();
        TextPainter::draw(painted.cr, block, box);
        const std::size_t set = TextPainter::linesSet() - before;
        Canvas expected;
        cairo_rectangle(expected.cr, part.x, part.y, part.width, part.height);
        cairo_clip(expected.cr);
        cairo_set_source_surface(expected.cr, whole.surface, 0, 0);
        cairo_paint(expected.cr);
        EXPECT_TRUE(painted.bytes() == expected.bytes()) << "the painted pixels differ from the whole picture's";
        if (part.lines >= 0) {
            EXPECT_EQ(set, std::size_t(part.lines)) << "lines away from the pixels are left out";
        }
    }
}

// A long run of ideographs changed near its start: the lines after the
// change are placed without being laid out, and the pixels kept for the
// text moving hold all it draws, as the text laid out afresh draws it.
TEST_F(MovingTextRender, KeptPixelsOfLinesPlacedWithoutLayoutMatchTheTextLaidOutAfresh) {
    std::u16string units;
    for (int k = 0; k < 1600; ++k) units += char16_t(0x4E00 + (k * 7919) % 20000);
    TextBlock block;
    block.text = text::fromUtf16(units);
    block.font = Font::system(14);
    block.numberOfLines = 0;
    block.lineBreakMode = LineBreakMode::ByWordWrapping;
    // At scale 1, so that the pixels of all its lines are few enough to keep.
    const Rect box{0, 0, 400, 1200};
    Canvas first;
    TextPainter::draw(first.cr, block, box);
    units.insert(40, u"车");
    block.text = text::fromUtf16(units);
    const std::size_t before = TextMetrics::bytesLaidOut();
    ASSERT_GT(TextMetrics::layout(block.text, block.font, box.width).lines.size(), 50u);
    EXPECT_LT(TextMetrics::bytesLaidOut() - before, 2048u) << "the change laid out a few lines";
    // Lines far past the change, well within those placed without layout.
    Canvas kept;
    {
        const TextPainter::Moving moving(true);
        cairo_translate(kept.cr, 0.3, -600.4);
        TextPainter::draw(kept.cr, block, box);
    }
    EXPECT_GT(TextPainter::keptRasterBytes(), 0u) << "the pixels are kept";
    // Laid out afresh, set directly where the block's device origin rounds to.
    TextMetrics::forgetKeptLayouts();
    Canvas direct;
    cairo_translate(direct.cr, 0, -600);
    TextPainter::draw(direct.cr, block, box);
    Canvas blank;
    EXPECT_FALSE(direct.bytes() == blank.bytes()) << "the text shows";
    EXPECT_TRUE(kept.bytes() == direct.bytes());
}

}  // namespace moving_text_render
}  // namespace kit::testsupport
