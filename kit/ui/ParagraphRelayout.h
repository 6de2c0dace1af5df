#pragma once
// A long paragraph changed in one place (a key typed, a word deleted) laid
// out again only around the change: from a line before it until the new
// lines start where the old ones did, shifted by the change, the rest the
// old lines (or those of an earlier layout of the paragraph, where the new
// lines meet its lines instead).  Pango breaks lines greedily, so from a
// line start on, the same text breaks the same way.  In a run of ideographs,
// where the new lines never meet the old ones, those up to near the run's
// end are placed by count (kit/ui/PendingLines).  Only kit's own .cpp files
// include this header (it brings in pango).

#include <cstddef>
#include <string_view>
#include <vector>

#include "kit/ui/PangoText.h"

namespace kit::pangotext {

// Paragraphs shorter than this are laid out whole when they change.
constexpr std::size_t kLongParagraph = 4096;
// Past a change, as far as a line break rule or a cluster may look on from
// where pango breaks a line, and as far as shaping looks back.
constexpr std::size_t kReach = 32;

// Whether paragraphs laid out so may be laid out again in part: wrapped at
// a width and left-aligned (lines placed by the widest, justified or cut
// short depend on more than their own text).
bool relaidInPart(const Settings& settings);

// A paragraph laid out before, with its text.
struct Earlier {
    std::string_view text;
    LaidPtr laid;
};

// `text` as a fresh layout of it breaks and draws it, from `old`, and a
// layout of the lines around where the two texts differ until the new lines
// meet those of `old` or of one of `others` (earlier layouts of the
// paragraph with the same settings); null where that cannot be shown to
// give the same lines (then the paragraph is laid out whole).  `movedToEnd`
// tells whether the new lines met none before the paragraph's end and were
// all laid out by pango (a layout worth keeping for later edits to meet).
LaidPtr layOutAgainAround(const Earlier& old, const std::vector<Earlier>& others, std::string_view text,
                          const Font& font, const Settings& settings, bool& movedToEnd);

// How many bytes two texts have alike at their start.
std::size_t commonStart(std::string_view a, std::string_view b);

}  // namespace kit::pangotext
