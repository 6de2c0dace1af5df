#include "kit/ui/TextMetrics.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/Text.h"

namespace kit {

namespace {

bool isWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303F) || (c >= 0x3040 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x2600 && c <= 0x27BF) ||
           (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool isZeroWidth(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0000 && c <= 0xE007F);
}

bool isSpace(char32_t c) { return c == ' ' || c == 0xA0 || c == '\t'; }

struct Glyph {
    char32_t c;
    double width;
    double fontSize;
};

void addGlyphs(std::vector<Glyph>& out, std::string_view text, double fontSize, double kern) {
    for (char32_t c : text::codePoints(text)) {
        double w = TextMetrics::characterWidth(c, fontSize);
        if (w > 0) w += kern;
        out.push_back({c, w, fontSize});
    }
}

// Lays glyphs [from, to) out as one line.
TextMetrics::Line makeLine(const std::vector<Glyph>& g, std::size_t from, std::size_t to, double emptySize) {
    TextMetrics::Line line;
    double size = 0;
    for (std::size_t i = from; i < to; ++i) {
        if (g[i].c == '\n') continue;
        text::appendUtf8(line.text, g[i].c);
        line.width += g[i].width;
        size = std::max(size, g[i].fontSize);
    }
    line.height = TextMetrics::lineHeight(size > 0 ? size : emptySize);
    return line;
}

TextMetrics::Layout breakLines(const std::vector<Glyph>& g, double baseSize, double maxWidth, TextMetrics::Wrap wrap,
                               int maxLines, double lineSpacing) {
    TextMetrics::Layout out;
    if (g.empty()) return out;
    if (maxWidth <= 0) maxWidth = TextMetrics::unlimited;
    const double eps = 1e-9;
    std::size_t start = 0;
    double width = 0;
    std::size_t lastBreak = 0;  // index where the line may be broken (0: none yet)
    std::size_t i = 0;
    auto emit = [&](std::size_t end, std::size_t next) {
        double size = end > start ? g[end - 1].fontSize : (start < g.size() ? g[start].fontSize : baseSize);
        out.lines.push_back(makeLine(g, start, end, size));
        start = next;
        width = 0;
        lastBreak = 0;
    };
    while (i < g.size()) {
        const Glyph& gl = g[i];
        if (gl.c == '\n') {
            emit(i, i + 1);
            i = start;
            if (i == g.size()) {  // a final "\n" leaves an empty last line
                out.lines.push_back(makeLine(g, i, i, gl.fontSize));
            }
            continue;
        }
        if (i > start && wrap == TextMetrics::Wrap::Word) {
            const Glyph& prev = g[i - 1];
            if (isSpace(prev.c) || isWide(prev.c) || isWide(gl.c)) lastBreak = i;
        }
        if (i > start && width + gl.width > maxWidth + eps && !isSpace(gl.c)) {
            if (wrap == TextMetrics::Wrap::Word && lastBreak > start) {
                // Spaces where the line breaks are not part of either line.
                std::size_t end = lastBreak;
                while (end > start && isSpace(g[end - 1].c)) --end;
                emit(end, lastBreak);
            } else {
                emit(i, i);
            }
            i = start;
            continue;
        }
        if (i == start && isSpace(gl.c) && !out.lines.empty() && wrap == TextMetrics::Wrap::Word &&
            g[i - 1].c != '\n') {
            // Spaces that begin a wrapped line are swallowed by the break.
            ++start;
            ++i;
            continue;
        }
        width += gl.width;
        ++i;
    }
    if (start < g.size()) emit(g.size(), g.size());
    if (maxLines > 0 && int(out.lines.size()) > maxLines) {
        out.lines.resize(std::size_t(maxLines));
        out.truncated = true;
    }
    for (std::size_t k = 0; k < out.lines.size(); ++k) {
        out.size.width = std::max(out.size.width, out.lines[k].width);
        out.size.height += out.lines[k].height + (k ? lineSpacing : 0);
    }
    if (out.size.width > maxWidth) out.size.width = maxWidth;
    return out;
}

}  // namespace

double TextMetrics::characterWidth(char32_t c, double fontSize) {
    if (c == '\t') return 1.2 * fontSize;
    if (isZeroWidth(c)) return 0;
    if (c == ' ' || c == 0xA0) return 0.3 * fontSize;
    if (c < 0x80) {
        bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        return (alnum ? 0.55 : 0.4) * fontSize;
    }
    if (isWide(c)) return fontSize;
    return 0.6 * fontSize;
}

double TextMetrics::lineHeight(double fontSize) { return std::ceil(fontSize * 1.2 - 1e-9); }

double TextMetrics::width(std::string_view text, const Font& font) {
    return layout(text, font, unlimited).size.width;
}

TextMetrics::Layout TextMetrics::layout(std::string_view text, const Font& font, double maxWidth, Wrap wrap,
                                        int maxLines, double lineSpacing) {
    std::vector<Glyph> g;
    addGlyphs(g, text, font.size, 0);
    return breakLines(g, font.size, maxWidth, wrap, maxLines, lineSpacing);
}

TextMetrics::Layout TextMetrics::layout(const AttributedString& text, const Font& baseFont, double maxWidth,
                                        Wrap wrap, int maxLines) {
    std::vector<Glyph> g;
    for (const auto& run : text.runs()) {
        double size = run.attributes.font ? run.attributes.font->size : baseFont.size;
        addGlyphs(g, run.text, size, run.attributes.kern.value_or(0));
    }
    return breakLines(g, baseFont.size, maxWidth, wrap, maxLines, text.lineSpacing);
}

namespace {
Size fitHeight(const TextMetrics::Layout& l, double maxHeight, double lineSpacing) {
    if (maxHeight <= 0 || l.size.height <= maxHeight) return l.size;
    Size s{0, 0};
    for (std::size_t k = 0; k < l.lines.size(); ++k) {
        double h = s.height + l.lines[k].height + (k ? lineSpacing : 0);
        if (k > 0 && h > maxHeight) break;
        s.height = h;
        s.width = std::max(s.width, l.lines[k].width);
    }
    return s;
}
}  // namespace

Size TextMetrics::boundingSize(std::string_view text, const Font& font, Size limit, Wrap wrap, double lineSpacing) {
    return fitHeight(layout(text, font, limit.width, wrap, 0, lineSpacing), limit.height, lineSpacing);
}

Size TextMetrics::boundingSize(const AttributedString& text, const Font& baseFont, Size limit, Wrap wrap) {
    return fitHeight(layout(text, baseFont, limit.width, wrap), limit.height, text.lineSpacing);
}

}  // namespace kit
