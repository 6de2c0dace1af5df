#include "kit/ui/PendingLines.h"

#include <algorithm>

#include "kit/ui/ParagraphRelayout.h"

namespace kit::pangotext {

namespace {

// Lines laid out at a time.
constexpr std::size_t kLinesAtATime = 32;

}  // namespace

PendingLines::PendingLines(std::string text, const Font& font, const Settings& settings, PangoFont* glyphFont,
                           int advance)
    : text_(std::move(text)),
      font_(font),
      settings_(settings),
      glyphFont_(PANGO_FONT(g_object_ref(glyphFont))),
      advance_(advance) {}

PendingLines::~PendingLines() { g_object_unref(glyphFont_); }

void PendingLines::layOut(const Line& line) const {
    auto found = laid_.find(line.pendingAt);
    if (found == laid_.end()) {
        // From a line start on, the text breaks as it does in the whole
        // paragraph: a few lines from there, each vouched for by the text
        // after it.
        const std::size_t from = line.pendingAt;
        std::size_t cut = std::min(text_.size(), from + kLinesAtATime * std::max<std::size_t>(line.length, 1) + kReach);
        while (cut < text_.size() && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) ++cut;
        LaidPtr window = layOutWhole(std::string_view(text_).substr(from, cut - from), nullptr, font_, settings_);
        const std::vector<Line>& lines = window->lines;
        // The text held ends past the last line's break and what it looks
        // at, not at the paragraph's end: the lines near it are not taken.
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const bool vouched = k == 0 || (k + 2 < lines.size() && lines[k + 2].start + kReach <= cut - from);
            if (vouched) laid_.emplace(from + lines[k].start, std::make_pair(window, k));
        }
        found = laid_.find(line.pendingAt);
    }
    const Line& laid = found->second.first->lines[found->second.second];
    line.line = laid.line;
    line.inkBox = laid.inkBox;
}

}  // namespace kit::pangotext
