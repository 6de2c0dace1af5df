#pragma once
// Text laid out by pango: what kit measures and what the renderer draws are
// the same layout, from one font map with unhinted, unrounded glyphs, so a
// size that fits is the size drawn at any scale.  Only kit's own .cpp files
// include this header (it brings in pango).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pango/pangocairo.h>

#include "kit/ui/AttributedString.h"
#include "kit/ui/Font.h"
#include "kit/ui/TextStyle.h"

namespace kit::pangotext {

struct Unref {
    void operator()(PangoLayout* l) const { g_object_unref(l); }
    void operator()(PangoAttrList* l) const { pango_attr_list_unref(l); }
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, Unref>;
using AttrListPtr = std::unique_ptr<PangoAttrList, Unref>;
using FontDescPtr = std::unique_ptr<PangoFontDescription, Unref>;

// The family every text is set in: it covers Chinese as well as Latin
// (emoji come from the emoji font by fallback).
const char* family();
// Hands fontconfig kit's own font configuration, once per process, before
// pango starts it; done by every use of kit's text, and needed first by any
// other code of kit's that makes a pango font map.
void useKitFonts();
FontDescPtr describe(const Font& font);
// Fonts, colours, underlines and letter spacing of the runs.
AttrListPtr attributesOf(const AttributedString& s);

struct Settings {
    double maxWidth = 0;  // <= 0: no wrapping
    TextMetrics::Wrap wrap = TextMetrics::Wrap::Word;
    TextAlignment alignment = TextAlignment::Left;
    PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE;
};
LayoutPtr make(std::string_view text, PangoAttrList* attrs, const Font& font, const Settings& settings);

class PendingLines;

// One laid-out line, in points.
struct Line {
    // Null on a line placed without pango (see PendingLines) until settle().
    mutable PangoLayoutLine* line = nullptr;
    std::size_t start = 0;   // where it starts in the text laid out, in bytes
    std::size_t length = 0;  // its text's bytes, without the line break that ended it
    double width = 0;      // logical width
    double x = 0;          // of the line's origin, from the layout's left edge
    double ascent = 0;     // baseline below the top of pango's logical box
    double logical = 0;    // pango's logical height
    double height = 0;     // what the line takes: the logical height rounded up
    int logicalUnits = 0;  // pango's logical width, in its units, as it aligns the line
    // pango's ink and logical boxes of the line, from its origin, in its
    // units: worked out once, so drawing finds the lines in view cheaply.
    // The ink box of a line placed without pango is known once settled.
    mutable PangoRectangle inkBox{};
    PangoRectangle logicalBox{};
    // Where a line placed without pango is laid out from when first needed,
    // and where it starts in the text held there.
    std::shared_ptr<const PendingLines> pending;
    std::size_t pendingAt = 0;

    // Lays out a line placed without pango, if not yet: its pango line and
    // ink box.  Whatever reads either of them settles the line first.
    void settle() const;

    // The byte `index` of the text laid out, as an index into the line's own layout.
    int indexInLayout(std::size_t index) const { return line->start_index + int(index - start); }
    // The baseline below the top of what the line takes (pango's box centred in it).
    double baseline() const { return (height - logical) / 2 + ascent; }
};
std::vector<Line> lines(PangoLayout* layout);
// How many of the lines a box `boxHeight` high draws, lines `spacing` apart:
// as many as the line limit (0: none) allows and the box holds down to each
// line's baseline (what hangs below it may reach past the box), and always
// the first.  Both measuring and drawing decide by it.
std::size_t linesShown(const std::vector<Line>& lines, int limit, double boxHeight, double spacing);
// The line holding the caret before the byte `index` (at a wrap, the line
// after it), and its top below the first line's, in points, lines `spacing` apart.
std::size_t lineHolding(const std::vector<Line>& lines, std::size_t index, double spacing, double& top);

// Text laid out as asked, kept so that laying out the same text the same
// way again (measured at every layout pass, drawn at every frame) reuses
// the layout and its shaping.  A bounded number is kept, the one used
// longest ago let go first.  A plain text of several paragraphs is laid
// out a paragraph at a time (pango breaks each on its own), each paragraph
// kept too, so a text changed in one paragraph lays out only that one.
struct Laid {
    LayoutPtr layout;             // null when laid out by paragraph or in pieces
    std::vector<std::shared_ptr<const Laid>> paragraphs;
    // A long paragraph changed in one place is laid out again only around
    // the change: its lines are then lines of these layouts.
    std::vector<std::shared_ptr<const Laid>> pieces;
    std::vector<Line> lines;
    bool leftToRight = false;  // no run of any line goes right to left
};
using LaidPtr = std::shared_ptr<const Laid>;
// The text laid out whole, not kept.
LaidPtr layOutWhole(std::string_view text, PangoAttrList* attrs, const Font& font, const Settings& settings);
LaidPtr layOutAndKeep(std::string_view text, PangoAttrList* attrs, const Font& font, const Settings& settings);
// Plain text left-aligned at a width (<= 0: none), as measuring lays it out.
LaidPtr layOutAndKeep(std::string_view text, const Font& font, double maxWidth, TextMetrics::Wrap wrap);
// The plain left-aligned layout that draws the text in a box `width` wide
// as a fresh one would: the one laid out at that width, or the one laid out
// without a width when no line is wider than the box (it breaks the same).
// Null when none is kept, or when a line runs right to left (pango aligns
// those from the other side).
LaidPtr keptFor(std::string_view text, const Font& font, double width, TextMetrics::Wrap wrap);
std::size_t keptCount();
// The layouts the long paragraphs laid out lately draw their lines from,
// added up over those paragraphs.
std::size_t paragraphPiecesHeld();
void forgetKept();
// Bytes of text handed to pango to lay out on this thread so far.
std::size_t bytesLaidOut();
// Where pango puts a line of a layout `width` wide aligned as asked, from the
// left edge, in points (justified lines start at the edge).
double alignedX(const Line& line, double width, TextAlignment alignment);

}  // namespace kit::pangotext
