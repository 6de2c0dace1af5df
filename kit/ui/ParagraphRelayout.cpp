#include "kit/ui/ParagraphRelayout.h"

#include <glib.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "kit/ui/PendingLines.h"

namespace kit::pangotext {

namespace {

// Text past the change laid out at first; while the new lines have not
// met the old ones, each window after it twice as long as the one before
// (most meet within a few lines), up to the longest.
constexpr std::size_t kFirstWindow = 512;
constexpr std::size_t kLongestWindow = 16384;
// Changes larger than this are laid out whole.
constexpr std::size_t kMostChanged = 1024;

bool insideCharacter(std::string_view s, std::size_t at) {
    return at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80;
}

// Characters that may set a paragraph's direction or start a run right to
// left: the right-to-left scripts and the direction marks and embeddings.
bool mayTurnRightToLeft(gunichar c) {
    return (c >= 0x0590 && c < 0x0900) || (c >= 0x200E && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
           (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF);
}

// The punctuation pango pairs up, opening then closing, in order: a closing one takes
// the script of the run its opening one stood in, however far before.
constexpr gunichar kPairs[] = {
    0x0028, 0x0029, 0x003c, 0x003e, 0x005b, 0x005d, 0x007b, 0x007d, 0x00ab, 0x00bb, 0x0f3a, 0x0f3b, 0x0f3c, 0x0f3d,
    0x169b, 0x169c, 0x2018, 0x2019, 0x201a, 0x201b, 0x201c, 0x201d, 0x201e, 0x201f, 0x2039, 0x203a, 0x2045, 0x2046,
    0x207d, 0x207e, 0x208d, 0x208e, 0x27e6, 0x27e7, 0x27e8, 0x27e9, 0x27ea, 0x27eb, 0x27ec, 0x27ed, 0x27ee, 0x27ef,
    0x2983, 0x2984, 0x2985, 0x2986, 0x2987, 0x2988, 0x2989, 0x298a, 0x298b, 0x298c, 0x298d, 0x298e, 0x298f, 0x2990,
    0x2991, 0x2992, 0x2993, 0x2994, 0x2995, 0x2996, 0x2997, 0x2998, 0x29d8, 0x29d9, 0x29da, 0x29db, 0x29fc, 0x29fd,
    0x3008, 0x3009, 0x300a, 0x300b, 0x300c, 0x300d, 0x300e, 0x300f, 0x3010, 0x3011, 0x3014, 0x3015, 0x3016, 0x3017,
    0x3018, 0x3019, 0x301a, 0x301b, 0xfe59, 0xfe5a, 0xfe5b, 0xfe5c, 0xfe5d, 0xfe5e, 0xff08, 0xff09, 0xff3b, 0xff3d,
    0xff5b, 0xff5d, 0xff5f, 0xff60, 0xff62, 0xff63,
};

// Where `c` stands in kPairs; -1 when not there, -2 for other opening or
// closing punctuation, whose pairing is not known here.
int pairIndex(gunichar c) {
    if (c < 0x80 && c != '(' && c != ')' && c != '<' && c != '>' && c != '[' && c != ']' && c != '{' && c != '}') {
        return -1;
    }
    const gunichar* end = std::end(kPairs);
    const gunichar* at = std::lower_bound(std::begin(kPairs), end, c);
    if (at != end && *at == c) return int(at - std::begin(kPairs));
    switch (g_unichar_type(c)) {
        case G_UNICODE_OPEN_PUNCTUATION:
        case G_UNICODE_CLOSE_PUNCTUATION:
        case G_UNICODE_INITIAL_PUNCTUATION:
        case G_UNICODE_FINAL_PUNCTUATION: return -2;
        default: return -1;
    }
}

// Whether a byte leads a character of U+4000 to U+9FFF (E4 to E9) or
// U+B000 to U+CFFF (EB, EC): ideographs and syllables, no punctuation.
bool leadsNoPunctuation(char c) {
    const auto lead = static_cast<unsigned char>(c);
    return (lead >= 0xE4 && lead <= 0xE9) || lead == 0xEB || lead == 0xEC;
}

// Whether paired punctuation in `text` may pair with punctuation outside
// it, so that pango gives it another script in the whole paragraph: a
// closing one with no opening one before it in the text, one left open at
// the text's end (when text follows), or bracket-like punctuation not
// known here.
bool pairsReachOut(std::string_view text, bool textFollows) {
    std::vector<int> open;
    const char* const end = text.data() + text.size();
    for (const char* p = text.data(); p < end; p = g_utf8_next_char(p)) {
        // Read whole, the text before where lines meet may be tens of
        // kilobytes of ideographs: passed over without a look at each.
        while (end - p >= 3 && leadsNoPunctuation(*p)) p += 3;
        if (p >= end) break;
        const int k = pairIndex(g_utf8_get_char(p));
        if (k == -1) continue;
        if (k == -2) return true;
        if (k % 2 == 0) {
            open.push_back(k);
            continue;
        }
        // Pango closes the nearest matching one, and those opened after it.
        auto match = std::find(open.rbegin(), open.rend(), k - 1);
        if (match == open.rend()) return true;
        open.erase(std::prev(match.base()), open.end());
    }
    return textFollows && !open.empty();
}


bool mayTurnRightToLeft(std::string_view text) {
    for (const char* p = text.data(); p < text.data() + text.size(); p = g_utf8_next_char(p)) {
        if (static_cast<unsigned char>(*p) >= 0x80 && mayTurnRightToLeft(g_utf8_get_char(p))) return true;
    }
    return false;
}

// Whether a line starting with the character at `at` starts a run of its
// script in a layout starting there as in the whole paragraph: letters and
// ideographs do; digits, spaces, punctuation and emoji take their script
// from the text before them.
bool startsItsScript(std::string_view text, std::size_t at) {
    if (at >= text.size()) return false;
    switch (g_unichar_get_script(g_utf8_get_char(text.data() + at))) {
        case G_UNICODE_SCRIPT_COMMON:
        case G_UNICODE_SCRIPT_INHERITED:
        case G_UNICODE_SCRIPT_UNKNOWN: return false;
        default: return true;
    }
}

// A layout the new lines may meet: from `from` on, the changed text is its
// text from `from - shift` on.
struct Meetable {
    LaidPtr laid;
    std::string_view text;  // its text
    std::size_t from;
    std::ptrdiff_t shift;
    bool old;  // the layout changed, whose text before the change is this one's too
    // Another layout whose text or this one leaves a punctuation pair open
    // before where the lines could meet: not met (and not read again).
    bool pairsOpen = false;
};

bool sameBox(const PangoRectangle& a, const PangoRectangle& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Whether two lines hold the same items, fonts and glyphs where they are.
bool sameRuns(const PangoLayoutLine* a, const PangoLayoutLine* b) {
    const GSList* ra = a->runs;
    const GSList* rb = b->runs;
    for (; ra && rb; ra = ra->next, rb = rb->next) {
        const auto* x = static_cast<const PangoGlyphItem*>(ra->data);
        const auto* y = static_cast<const PangoGlyphItem*>(rb->data);
        const PangoItem* ix = x->item;
        const PangoItem* iy = y->item;
        if (ix->offset - a->start_index != iy->offset - b->start_index || ix->length != iy->length ||
            ix->num_chars != iy->num_chars) {
            return false;
        }
        const PangoAnalysis& ax = ix->analysis;
        const PangoAnalysis& ay = iy->analysis;
        if (ax.font != ay.font || ax.level != ay.level || ax.gravity != ay.gravity || ax.flags != ay.flags ||
            ax.script != ay.script || ax.language != ay.language) {
            return false;
        }
        if (x->y_offset != y->y_offset || x->start_x_offset != y->start_x_offset ||
            x->end_x_offset != y->end_x_offset) {
            return false;
        }
        const PangoGlyphString* gx = x->glyphs;
        const PangoGlyphString* gy = y->glyphs;
        if (gx->num_glyphs != gy->num_glyphs) return false;
        for (int g = 0; g < gx->num_glyphs; ++g) {
            const PangoGlyphInfo& p = gx->glyphs[g];
            const PangoGlyphInfo& q = gy->glyphs[g];
            if (p.glyph != q.glyph || p.geometry.width != q.geometry.width ||
                p.geometry.x_offset != q.geometry.x_offset || p.geometry.y_offset != q.geometry.y_offset ||
                p.attr.is_cluster_start != q.attr.is_cluster_start || gx->log_clusters[g] != gy->log_clusters[g]) {
                return false;
            }
        }
    }
    return !ra && !rb;
}

// Whether the line `a`, starting at `aStart`, is the line `b`, starting at
// `bStart` (both where they stand in the changed text).
bool sameLine(const Line& a, std::size_t aStart, const Line& b, std::size_t bStart) {
    // A line placed without pango has no runs to compare.
    if (!a.line || !b.line) return false;
    return aStart == bStart && a.length == b.length && a.line->length == b.line->length &&
           a.logicalUnits == b.logicalUnits && a.width == b.width && a.x == b.x && a.ascent == b.ascent &&
           a.logical == b.logical && a.height == b.height && sameBox(a.inkBox, b.inkBox) &&
           sameBox(a.logicalBox, b.logicalBox) && sameRuns(a.line, b.line);
}

// The layouts the lines of `laid` are lines of, from those given, each
// once (two layouts met may share pieces).
std::vector<LaidPtr> piecesUsed(const Laid& laid, std::vector<LaidPtr> offered) {
    std::vector<bool> used(offered.size(), false);
    const PangoLayout* last = nullptr;
    for (const Line& line : laid.lines) {
        // A line placed without pango is laid out by what placed it.
        if (!line.line || line.line->layout == last) continue;
        last = line.line->layout;
        for (std::size_t k = 0; k < offered.size(); ++k) {
            if (offered[k]->layout.get() == last) {
                used[k] = true;
                break;
            }
        }
    }
    std::vector<LaidPtr> kept;
    for (std::size_t k = 0; k < offered.size(); ++k) {
        if (used[k]) kept.push_back(std::move(offered[k]));
    }
    return kept;
}

// Whether the character at `p` (with `end - p` bytes left) is an ideograph
// of U+4E00 to U+9FFF: each a place to break, before and after.
bool ideographAt(const char* p, const char* end) {
    if (end - p < 3) return false;
    const auto b0 = static_cast<unsigned char>(p[0]);
    const auto b1 = static_cast<unsigned char>(p[1]);
    const auto b2 = static_cast<unsigned char>(p[2]);
    if ((b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80) return false;
    return (b0 == 0xE4 && b1 >= 0xB8) || (b0 >= 0xE5 && b0 <= 0xE9);
}

// Whether each glyph that line `l` (laid out by pango) sets for the bytes
// [from, to) of the paragraph is of `font`, `advance` units wide, set
// where the advances put it, and one to a character of three bytes.
bool glyphsEven(const Line& l, std::size_t from, std::size_t to, PangoFont* font, int advance) {
    for (const GSList* r = l.line->runs; r; r = r->next) {
        const auto* run = static_cast<const PangoGlyphItem*>(r->data);
        const PangoGlyphString* glyphs = run->glyphs;
        const bool placed = !run->y_offset && !run->start_x_offset && !run->end_x_offset;
        for (int g = 0; g < glyphs->num_glyphs; ++g) {
            const std::size_t byte =
                l.start + std::size_t(run->item->offset + glyphs->log_clusters[g] - l.line->start_index);
            if (byte < from || byte >= to) continue;
            const PangoGlyphInfo& info = glyphs->glyphs[g];
            if (!placed || run->item->analysis.font != font || run->item->analysis.level % 2 ||
                info.geometry.width != advance || info.geometry.x_offset || info.geometry.y_offset ||
                !info.attr.is_cluster_start ||
                (g + 1 < glyphs->num_glyphs && glyphs->log_clusters[g + 1] != glyphs->log_clusters[g] + 3)) {
                return false;
            }
        }
    }
    return true;
}

// The glyph font and advance of a line laid out by pango of one run whose
// characters are ideographs, one glyph each, all as wide and set where
// their advances put them.  False for any other line.
bool evenIdeographs(const Line& l, std::string_view text, PangoFont*& font, int& advance) {
    if (!l.line || !l.line->runs || l.line->runs->next || l.length == 0 || l.length % 3) return false;
    const auto* run = static_cast<const PangoGlyphItem*>(l.line->runs->data);
    if (std::size_t(run->glyphs->num_glyphs) * 3 != l.length) return false;
    const char* p = text.data() + l.start;
    for (std::size_t k = 0; k < l.length; k += 3) {
        if (!ideographAt(p + k, text.data() + text.size())) return false;
    }
    font = run->item->analysis.font;
    advance = run->glyphs->glyphs[0].geometry.width;
    return glyphsEven(l, l.start, l.start + l.length, font, advance);
}

// Whether every character of [from, to) of a paragraph laid out as `lines`
// was set in `font` and `advance` units wide, one glyph each: each line
// over that part placed without pango with them, or laid out with only
// such glyphs there.
bool setEvenly(const std::vector<Line>& lines, std::size_t from, std::size_t to, PangoFont* font, int advance) {
    auto at = std::upper_bound(lines.begin(), lines.end(), from, [](std::size_t s, const Line& l) { return s < l.start; });
    if (at == lines.begin()) return false;
    std::size_t covered = from;
    for (--at; at != lines.end() && at->start < to; ++at) {
        if (at->start > covered) return false;  // a line break between
        if (!at->line) {
            if (!at->pending || at->pending->glyphFont() != font || at->pending->advance() != advance) return false;
        } else if (!glyphsEven(*at, from, to, font, advance)) {
            return false;
        }
        covered = at->start + at->length;
    }
    return covered >= to;
}

// Whether two lines are placed alike: where they start, what they hold and
// their boxes, but for the ink one (a line placed without pango has none yet).
bool samePlacement(const Line& a, std::size_t aStart, const Line& b, std::size_t bStart) {
    return aStart == bStart && a.length == b.length && a.logicalUnits == b.logicalUnits && a.width == b.width &&
           a.x == b.x && a.ascent == b.ascent && a.logical == b.logical && a.height == b.height &&
           sameBox(a.logicalBox, b.logicalBox);
}

}  // namespace

bool relaidInPart(const Settings& settings) {
    const int width = settings.maxWidth > 0 && settings.maxWidth < 1e9 ? int(settings.maxWidth * PANGO_SCALE) : -1;
    return width > 0 && settings.ellipsize == PANGO_ELLIPSIZE_NONE &&
           (settings.alignment == TextAlignment::Left || settings.alignment == TextAlignment::Natural);
}

std::size_t commonStart(std::string_view a, std::string_view b) {
    const std::size_t most = std::min(a.size(), b.size());
    std::size_t n = 0;
    constexpr std::size_t kBlock = 256;
    while (n + kBlock <= most && std::memcmp(a.data() + n, b.data() + n, kBlock) == 0) n += kBlock;
    while (n < most && a[n] == b[n]) ++n;
    return n;
}

namespace {

// How many bytes two texts have alike at their end, whole characters.
std::size_t commonEnd(std::string_view a, std::string_view b) {
    const std::size_t most = std::min(a.size(), b.size());
    std::size_t n = 0;
    constexpr std::size_t kBlock = 256;
    while (n + kBlock <= most &&
           std::memcmp(a.data() + a.size() - n - kBlock, b.data() + b.size() - n - kBlock, kBlock) == 0) {
        n += kBlock;
    }
    while (n < most && a[a.size() - 1 - n] == b[b.size() - 1 - n]) ++n;
    while (n > 0 && (insideCharacter(a, a.size() - n) || insideCharacter(b, b.size() - n))) --n;
    return n;
}

}  // namespace

LaidPtr layOutAgainAround(const Earlier& earlier, const std::vector<Earlier>& others, std::string_view text,
                          const Font& font, const Settings& settings, bool& movedToEnd) {
    movedToEnd = false;
    const LaidPtr& old = earlier.laid;
    const std::string_view before = earlier.text;
    if (!old || !old->leftToRight || old->lines.empty() || !relaidInPart(settings)) return nullptr;
    // The change: before[from, oldEnd) became text[from, newEnd).
    std::size_t from = commonStart(before, text);
    while (from > 0 && (insideCharacter(before, from) || insideCharacter(text, from))) --from;
    std::size_t same = std::min(commonEnd(before, text), std::min(before.size(), text.size()) - from);
    while (same > 0 && (insideCharacter(before, before.size() - same) || insideCharacter(text, text.size() - same))) {
        --same;
    }
    const std::size_t oldEnd = before.size() - same;
    const std::size_t newEnd = text.size() - same;
    const std::string_view removed = before.substr(from, oldEnd - from);
    const std::string_view added = text.substr(from, newEnd - from);
    if (removed.size() > kMostChanged || added.size() > kMostChanged) return nullptr;
    // Punctuation pairs taken out whole leave pango's pairing after them as it was.
    if (mayTurnRightToLeft(added) || pairsReachOut(removed, true)) return nullptr;

    const std::vector<Line>& was = old->lines;
    // Line `first` and those before it break as they did: each line's end
    // is decided by the text up to the start of the line after next, and a
    // little past it.  The window starts at line `first`, laid out again
    // to see it comes out the same, as its context before is left out; a
    // line or two earlier where that one starts with what takes its script
    // from before it.
    std::size_t first = 0;
    for (std::size_t k = 0; k < was.size() && was[k].start + kReach <= from; ++k) first = k;
    first = first >= 1 ? first - 1 : 0;
    for (std::size_t back = 0; back < 3 && first > 0 && !startsItsScript(text, was[first].start); ++back) --first;
    const std::size_t start = was[first].start;

    // Lines laid out again so far, where they stand in the changed text,
    // and the layouts they are lines of; each window after the first starts
    // at the last line the one before could vouch for, laid out again to
    // see it comes out the same.
    std::vector<Line> fresh;
    std::vector<LaidPtr> windows;
    const Line* anchor = first > 0 ? &was[first] : nullptr;
    std::size_t anchorAt = start;
    std::size_t windowStart = start;
    std::size_t reach = kFirstWindow;
    // Layouts whose lines the new ones may meet: the one changed, and the
    // others whose texts end as this one does.  Where a change moves every
    // line after it, the lines after it take one of a few courses through
    // the text, and typing on in one place goes from one to another and
    // back: an earlier layout of the paragraph may have taken the new one.
    std::vector<Meetable> meetable{{old, before, newEnd, std::ptrdiff_t(newEnd) - std::ptrdiff_t(oldEnd), true}};
    for (const Earlier& other : others) {
        if (!other.laid || other.laid == old || !other.laid->leftToRight || other.laid->lines.empty()) continue;
        const std::size_t alike = commonEnd(other.text, text);
        if (alike <= 2 * kReach) continue;
        meetable.push_back({other.laid, other.text, text.size() - alike,
                            std::ptrdiff_t(text.size()) - std::ptrdiff_t(other.text.size()), false});
    }
    // The lines so far, then those of `met` from its line `metFrom` on.
    auto compose = [&](const Meetable& met, std::size_t metFrom) {
        const std::vector<Line>& tail = met.laid->lines;
        auto laid = std::make_shared<Laid>();
        laid->lines.reserve(first + (first > 0 ? 1 : 0) + fresh.size() + tail.size() - metFrom);
        laid->lines.insert(laid->lines.end(), was.begin(), was.begin() + std::ptrdiff_t(first > 0 ? first + 1 : 0));
        laid->lines.insert(laid->lines.end(), fresh.begin(), fresh.end());
        for (std::size_t k = metFrom; k < tail.size(); ++k) {
            Line line = tail[k];
            line.start = std::size_t(std::ptrdiff_t(line.start) + met.shift);
            laid->lines.push_back(line);
        }
        laid->leftToRight = true;
        std::vector<LaidPtr> offered = std::move(windows);
        auto offer = [&](const LaidPtr& source) {
            if (source->layout) {
                offered.push_back(source);
            } else {
                offered.insert(offered.end(), source->pieces.begin(), source->pieces.end());
            }
        };
        offer(old);
        if (!met.old) offer(met.laid);
        laid->pieces = piecesUsed(*laid, std::move(offered));
        return laid;
    };
    // In a run of ideographs every character is a place to break and, set
    // in one font, as wide as the next: a change moves every line after it,
    // and from the last line laid out past the change on, every line holds
    // as many characters as that one, up to near the run's end.  Those
    // lines are placed by count, each laid out by pango when first drawn,
    // and the window after them must break as they were placed.  Pango sets
    // the text after the change as it set the text before it, so the
    // earlier layout shows each character there as wide as the others.
    const std::ptrdiff_t shift = std::ptrdiff_t(newEnd) - std::ptrdiff_t(oldEnd);
    std::shared_ptr<const PendingLines> pending;
    auto placeByCount = [&](std::vector<Line>& lines) {
        const Line last = lines.back();
        const std::size_t from = last.start + last.length;
        PangoFont* glyphFont = nullptr;
        int advance = 0;
        if (!last.line || from < newEnd + kReach || !evenIdeographs(last, text, glyphFont, advance)) return false;
        const char* p = text.data() + from;
        const char* const end = text.data() + text.size();
        while (ideographAt(p, end)) p += 3;
        const auto runEnd = std::size_t(p - text.data());
        // Each line placed is followed by a whole line and what its break
        // may look at, all in the run.
        const std::size_t whole = runEnd > from + kReach ? (runEnd - from - kReach) / last.length : 0;
        if (whole < 3) return false;
        const std::size_t count = whole - 1;
        const std::size_t to = from + whole * last.length + kReach;
        if (!setEvenly(was, std::size_t(std::ptrdiff_t(from) - shift), std::size_t(std::ptrdiff_t(to) - shift),
                       glyphFont, advance)) {
            return false;
        }
        // The lines placed and what their breaks look at, held for laying them out.
        pending = std::make_shared<const PendingLines>(std::string(text.substr(from, to - from)), font, settings,
                                                       glyphFont, advance);
        Line placed = last;
        placed.line = nullptr;
        placed.inkBox = {};
        placed.pending = pending;
        lines.reserve(lines.size() + count);
        for (std::size_t k = 0; k < count; ++k) {
            placed.pendingAt = k * last.length;
            placed.start = from + placed.pendingAt;
            lines.push_back(placed);
        }
        return true;
    };
    for (;;) {
        std::size_t cut = std::min(text.size(), std::max(newEnd, windowStart) + reach);
        while (insideCharacter(text, cut)) ++cut;
        const std::string_view windowText = text.substr(windowStart, cut - windowStart);
        LaidPtr window = layOutWhole(windowText, nullptr, font, settings);
        const std::vector<Line>& now = window->lines;
        if (!window->leftToRight) return nullptr;
        if (anchor && !anchor->line) {
            // Placed by count: laid out now, it must break as placed.
            if (!samePlacement(now[0], windowStart, *anchor, anchorAt)) return nullptr;
            if (!fresh.empty()) {
                Line laidOut = now[0];
                laidOut.start += windowStart;
                fresh.back() = laidOut;
            }
        } else if (anchor && !sameLine(now[0], windowStart, *anchor, anchorAt)) {
            return nullptr;
        }
        // The window's first line is the anchor, already taken.
        const std::size_t skip = anchor ? 1 : 0;
        auto take = [&](std::size_t upTo) {
            for (std::size_t k = skip; k < upTo; ++k) {
                Line line = now[k];
                line.start += windowStart;
                fresh.push_back(line);
            }
            windows.push_back(window);
        };
        if (cut == text.size()) {
            if (pairsReachOut(text.substr(start), false)) return nullptr;
            take(now.size());
            // Lines placed by count are placed again as cheaply: such a
            // layout is not kept for later edits' lines to meet.
            movedToEnd = !pending;
            return compose(meetable.front(), was.size());
        }
        // A window line that starts where a line of a layout met did,
        // shifted by the change, far enough past it, with the next line the
        // same too and two lines after it in the window: from there on that
        // layout's lines are the new ones.
        std::size_t vouched = skip;  // lines the window vouches for: those before this
        for (std::size_t k = skip; k + 3 <= now.size(); ++k) {
            const std::size_t at = windowStart + now[k].start;
            if (windowStart + now[k + 2].start + kReach > cut) break;
            vouched = k + 1;
            for (Meetable& met : meetable) {
                if (at < met.from + kReach || met.pairsOpen) continue;
                const std::vector<Line>& lines = met.laid->lines;
                const auto metAt = std::size_t(std::ptrdiff_t(at) - met.shift);
                auto match = std::lower_bound(lines.begin(), lines.end(), metAt,
                                              [](const Line& l, std::size_t s) { return l.start < s; });
                if (match == lines.end() || match->start != metAt || match + 1 == lines.end()) continue;
                const std::size_t i = std::size_t(match - lines.begin());
                const auto nextAt = std::size_t(std::ptrdiff_t(lines[i + 1].start) + met.shift);
                if (!sameLine(now[k], at, lines[i], at) ||
                    !sameLine(now[k + 1], windowStart + now[k + 1].start, lines[i + 1], nextAt)) {
                    continue;
                }
                // Pango's pairing of punctuation the same where the lines
                // meet: before the window the text is the old one's; another
                // layout's text differs further back, so both are read whole,
                // once.
                if (met.old) {
                    if (pairsReachOut(text.substr(start, at - start), true)) continue;
                } else if (pairsReachOut(text.substr(0, at), true) || pairsReachOut(met.text.substr(0, metAt), true)) {
                    met.pairsOpen = true;
                    continue;
                }
                take(k);
                return compose(met, i);
            }
        }
        if (vouched <= skip + 1) {
            // Too short to vouch for a line past its first: a longer one.
            reach *= 4;
            continue;
        }
        // The lines have not met yet (a change can move every line after
        // it): the next window starts at the last line vouched for that
        // starts a run of its own script (laid out first, one that takes its
        // script from the text before it would take another).
        std::size_t last = vouched - 1;
        while (last > skip + 1 && !startsItsScript(text, windowStart + now[last].start)) --last;
        take(last + 1);
        reach = std::min(2 * reach, kLongestWindow);
        if (placeByCount(fresh)) reach = kFirstWindow;
        anchor = &fresh.back();
        anchorAt = fresh.back().start;
        windowStart = anchorAt;
    }
}

}  // namespace kit::pangotext
