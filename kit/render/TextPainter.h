#pragma once
// Draws text inside a box with the pango layout kit measures with, so lines
// break where sizes were worked out.  Lines beyond what the box (or the line
// limit) holds are left out, and the last one shown is cut with "…" as the
// line break mode says; one line taller than its box shows whole, centred.

#include <cstddef>
#include <string>

#include "kit/render/Cairo.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/Font.h"
#include "kit/ui/TextStyle.h"

namespace kit::render {

struct TextBlock {
    std::string text;
    const AttributedString* attributed = nullptr;  // used instead of text when set
    Font font;
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::Left;
    int numberOfLines = 1;  // 0: as many as the box holds
    LineBreakMode lineBreakMode = LineBreakMode::ByTruncatingTail;
    bool centerVertically = true;  // otherwise from the top of the box
    bool edited = false;           // typed in now: never drawn from kept pixels
};

class TextPainter {
public:
    // While one stands, the text drawn belongs to a moving view: a plain
    // block is drawn once into pixels at the device scale and copied each
    // frame, its origin put on a whole device pixel (as glyphs are).
    class Moving {
    public:
        explicit Moving(bool moving);
        ~Moving();
        Moving(const Moving&) = delete;
        Moving& operator=(const Moving&) = delete;

    private:
        bool moving_;
    };

    static void draw(CairoContext* cr, const TextBlock& block, const Rect& box);
    // The caret before the byte `index` of the block's text (at the start of
    // an empty one), as tall as its line and kept inside the box.
    static void drawCaret(CairoContext* cr, const TextBlock& block, const Rect& box, std::size_t index,
                          const Color& color);
    // The family every text is drawn in: it covers Chinese as well as Latin.
    static const char* family();
    // Lines set with their glyphs on this thread so far (kept pixels copied do not count).
    static std::size_t linesSet();
    // The kept pixels of moving text on this thread.
    static std::size_t keptRasterBytes();
    static void forgetRasters();
};

}  // namespace kit::render
