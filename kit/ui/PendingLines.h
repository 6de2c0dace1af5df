#pragma once
// Lines of a long run of ideographs that a change moved, placed by count
// rather than laid out: every character in the run is a place to break and
// as wide as the next, so from a line start on every line holds as many
// characters as the one laid out before it.  Each is laid out by pango only
// when something first draws it or places a caret in it.  Only kit's own
// .cpp files include this header (it brings in pango).

#include <cstddef>
#include <map>
#include <string>
#include <utility>

#include "kit/ui/PangoText.h"

namespace kit::pangotext {

class PendingLines {
public:
    // Lines of `text` (from the first line's start on, up to what the last
    // one's break looks at) laid out with `font` and `settings`, whose
    // glyphs are all of `glyphFont` and `advance` units wide.
    PendingLines(std::string text, const Font& font, const Settings& settings, PangoFont* glyphFont, int advance);
    ~PendingLines();
    PendingLines(const PendingLines&) = delete;
    PendingLines& operator=(const PendingLines&) = delete;

    PangoFont* glyphFont() const { return glyphFont_; }
    int advance() const { return advance_; }
    // Sets the pango line and ink box of `line`, one of these lines (it
    // starts at its `pendingAt` in the text held here).
    void layOut(const Line& line) const;

private:
    std::string text_;
    Font font_;
    Settings settings_;
    PangoFont* glyphFont_;
    int advance_;
    // The lines laid out so far, by where they start: a few a time, kept
    // with the layout they are lines of.
    mutable std::map<std::size_t, std::pair<LaidPtr, std::size_t>> laid_;
};

}  // namespace kit::pangotext
