#include "kit/ui/WebTextRuns.h"

#include <glib.h>
#include <litehtml.h>
#include <litehtml/el_space.h>
#include <litehtml/el_text.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kit/foundation/Utf8.h"
#include "kit/ui/HtmlBounds.h"

namespace kit {

namespace {

// Members litehtml keeps protected, reached through pointers to members
// formed in classes derived from theirs.
struct Children : litehtml::element {
    static litehtml::elements_vector& of(litehtml::element& el) { return el.*(&Children::m_children); }
};
struct Tags : litehtml::html_tag {
    static const litehtml::box::vector& boxes(litehtml::html_tag& tag) { return tag.*(&Tags::m_boxes); }
};

bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The code point at p and its length in bytes (well-formed UTF-8).
char32_t decode(const unsigned char* p, const unsigned char* end, std::size_t& n) {
    n = std::min<std::size_t>(std::max<std::size_t>(1, utf8::sequenceLength(p, end)), std::size_t(end - p));
    return utf8::decode(p, n);
}

// Punctuation a line never starts with (closing brackets and quotes, stops,
// commas, colons, marks and ellipses that follow what they close) or ends
// with (opening brackets and quotes), by Unicode's line-breaking classes as
// GLib gives them: the rule Pango keeps for the labels.
bool closesLine(char32_t c) {
    switch (g_unichar_break_type(static_cast<gunichar>(c))) {
        case G_UNICODE_BREAK_CLOSE_PUNCTUATION:
        case G_UNICODE_BREAK_CLOSE_PARANTHESIS:
        case G_UNICODE_BREAK_EXCLAMATION:
        case G_UNICODE_BREAK_INFIX_SEPARATOR:
        case G_UNICODE_BREAK_NON_STARTER:
        case G_UNICODE_BREAK_INSEPARABLE:
            return true;
        default:
            return false;
    }
}
bool opensLine(char32_t c) { return g_unichar_break_type(static_cast<gunichar>(c)) == G_UNICODE_BREAK_OPEN_PUNCTUATION; }

// litehtml's words of a text: each white-space character, and each word,
// a word ending where white space starts or where wide characters start
// or stop.  Punctuation that a line may not start or end with stays with
// the word it touches: closing punctuation right after a Latin word ends
// that word ("Average。"), opening punctuation right before one starts it
// ("（L/100km").
template <typename Word, typename Space>
void words(std::string_view s, Word onWord, Space onSpace) {
    auto* begin = reinterpret_cast<const unsigned char*>(s.data());
    auto* end = begin + s.size();
    std::size_t word = 0;   // where the word being gathered starts
    bool wideWord = false;  // whether it is a run of wide characters
    std::size_t last = 0;   // where the character before starts, and what it is
    char32_t lastCode = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = begin[i];
        if (isSpace(c)) {
            if (word < i) onWord(word, i, wideWord);
            onSpace(i);
            word = ++i;
            continue;
        }
        std::size_t n = 1;
        const char32_t code = c >= 0x80 ? decode(begin + i, end, n) : c;
        bool wide = c >= 0x80 && HtmlBounds::isWide(code);
        if (wide && word < i && !wideWord && closesLine(code)) wide = false;  // it ends the Latin word
        if (word < i && wide != wideWord) {
            // An opening mark that ends a run of wide characters starts the Latin word after it.
            const std::size_t cut = wideWord && opensLine(lastCode) ? last : i;
            if (word < cut) onWord(word, cut, wideWord);
            word = cut;
        }
        wideWord = wide;
        last = i;
        lastCode = code;
        i += n;
    }
    if (word < s.size()) onWord(word, s.size(), wideWord);
}

// Text placed on a line: a piece of a text (its words, spaces and wide
// characters drawn one by one, each where litehtml would have drawn it as
// an element of its own), or an empty one that only learns where the line
// has got to.
class Piece final : public litehtml::el_text {
public:
    struct Part {
        std::size_t from, until;  // in source
        int x, width;
        bool space;
        bool hangs = false;  // past the line's end: it takes no room on the line
    };
    std::vector<Part> parts;
    const std::string* source = nullptr;  // the text the parts are of
    bool drawSpaces = false;

    explicit Piece(const std::shared_ptr<litehtml::document>& doc) : el_text("", doc) { m_size.width = m_size.height = 0; }
    void set(std::string text, int width, int height) {
        m_text = std::move(text);
        m_use_transformed = false;
        m_size.width = width;
        m_size.height = height;
    }
    int width() const { return m_size.width; }
    void parse_styles(bool) override {}

    void draw(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip) override {
        if (parts.empty()) return el_text::draw(hdc, x, y, clip);
        auto up = parent();
        if (!up) return;
        litehtml::position pos = m_pos;
        pos.x += x;
        pos.y += y;
        if (!pos.does_intersect(clip)) return;  // before asking for the font and the colour
        auto doc = get_document();
        const litehtml::uint_ptr font = up->get_font();
        const litehtml::web_color color = up->get_color("color", true, doc->get_def_color());
        std::string text;
        for (const Part& part : parts) {
            if (part.space && !drawSpaces) continue;
            litehtml::position at = pos;
            at.x += part.x;
            at.width = part.width;
            if (!at.does_intersect(clip)) continue;
            // White space is drawn as a space, as litehtml draws it.
            if (part.space)
                text = " ";
            else
                text.assign(*source, part.from, part.until - part.from);
            doc->container()->draw_text(hdc, text.c_str(), font, color, at);
        }
    }
};

// A space placed on its own, as litehtml's space element: where a line
// breaks, so that the line drops it.
class Space final : public litehtml::el_space {
public:
    explicit Space(const std::shared_ptr<litehtml::document>& doc) : el_space(" ", doc) {}
    void set(char c, int width, int height, bool drawSpaces) {
        m_text.assign(1, c);
        m_use_transformed = false;
        m_size.width = width;
        m_size.height = height;
        m_draw_spaces = drawSpaces;
    }
    void parse_styles(bool) override {}
};

// Pieces kept from one layout to the next, handed out in order.
template <typename T>
class Pool {
public:
    std::shared_ptr<T> next(const std::shared_ptr<litehtml::document>& doc) {
        if (used_ == items_.size()) items_.push_back(std::make_shared<T>(doc));
        return items_[used_++];
    }
    void reset() { used_ = 0; }

private:
    std::vector<std::shared_ptr<T>> items_;
    std::size_t used_ = 0;
};

// What a run of wide characters or a text shares: its font, and its pieces
// standing as its children (they are what is drawn and hit).
class Placed : public litehtml::el_text {
public:
    Placed(const std::string& text, const std::shared_ptr<litehtml::document>& doc, const WebTextRuns::CharWidth& width)
        : el_text(text.c_str(), doc), width_(width) {}

    litehtml::style_display get_display() const override { return litehtml::display_inline; }

    std::size_t get_children_count() const override { return placed_.size(); }
    litehtml::element::ptr get_child(int i) const override { return placed_.at(std::size_t(i)); }
    bool is_first_child_inline(const litehtml::element::ptr& el) const override {
        return !placed_.empty() && placed_.front() == el;
    }
    bool is_last_child_inline(const litehtml::element::ptr& el) override { return final_ && final_ == el; }
    bool have_inline_child() const override { return !m_text.empty(); }

    void draw(litehtml::uint_ptr, int, int, const litehtml::position*) override {}
    void draw_children(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip, litehtml::draw_flag flag,
                       int) override {
        if (flag != litehtml::draw_inlines) return;
        // A space a line dropped is skipped, as litehtml skips it.
        for (const auto& piece : placed_)
            if (!piece->skip()) piece->draw(hdc, x, y, clip);
    }
    void get_inline_boxes(litehtml::position::vector& boxes) override {
        for (const auto& piece : placed_) {
            if (!piece->skip()) boxes.push_back(piece->get_position());
        }
    }

protected:
    // A new layout places the pieces again.
    void restart() {
        placed_.clear();
        final_.reset();
        pieces_.reset();
        probes_.reset();
    }
    litehtml::uint_ptr font(litehtml::font_metrics& fm) {
        litehtml::uint_ptr f = 0;
        if (auto up = parent()) f = up->get_font(&fm);
        return f;
    }
    // The wide characters of text from..until: where each starts, the
    // widths of the first k added up, and whether a line may break before
    // each (appended to offsets, advance and breaks): not before closing
    // punctuation nor after opening punctuation.
    void measureWide(std::size_t from, std::size_t until, litehtml::uint_ptr font) {
        auto* p = reinterpret_cast<const unsigned char*>(m_text.data());
        char32_t before = 0;
        for (std::size_t i = from; i < until;) {
            std::size_t n = 1;
            const char32_t c = decode(p + i, p + until, n);
            offsets_.push_back(i);
            advance_.push_back(advance_.back() + width_(std::string_view(m_text).substr(i, n), font));
            breaks_.push_back(i == from || !(closesLine(c) || opensLine(before)));
            before = c;
            i += n;
        }
    }
    void clearMeasures() {
        offsets_.clear();
        advance_.assign(1, 0);
        breaks_.clear();
    }
    // How many wide characters from the k-th on fit in room, ending where
    // a line may break (0 when none does).
    std::size_t fit(std::size_t k, std::size_t count, int room) const {
        std::size_t n = 0, fits = 0;
        while (k + n < count && advance_[k + n + 1] - advance_[k] <= room) {
            ++n;
            if (k + n == count || breaks_[k + n]) fits = n;
        }
        return fits;
    }
    // The wide characters from the k-th on that a line may not break
    // between: what goes on a line when none fits.
    std::size_t unit(std::size_t k, std::size_t count) const {
        std::size_t n = 1;
        while (k + n < count && !breaks_[k + n]) ++n;
        return n;
    }
    // Whether the k-th wide character closes what comes before it, so that
    // at the start of its run it stays at the end of the line that has what
    // comes before (hanging past its end) rather than start the next.
    bool closesAt(std::size_t k) const {
        auto* p = reinterpret_cast<const unsigned char*>(m_text.data());
        std::size_t n = 1;
        return closesLine(decode(p + offsets_[k], p + m_text.size(), n));
    }
    // Where the k-th wide character starts, or end past the last of a run.
    std::size_t byteOf(std::size_t k, std::size_t last, std::size_t end) const { return k < last ? offsets_[k] : end; }

    WebTextRuns::CharWidth width_;
    std::vector<std::size_t> offsets_;  // where each wide character starts
    std::vector<int> advance_{0};       // the width of the first k wide characters
    std::vector<bool> breaks_;          // a line may break before the k-th
    int height_ = 0;
    Pool<Piece> pieces_;
    Pool<Piece> probes_;
    std::vector<litehtml::element::ptr> placed_;
    litehtml::element::ptr final_;  // the piece that ends the text
};

// A run of wide characters, as its own element.
class Run final : public Placed {
public:
    Run(const std::string& text, const std::shared_ptr<litehtml::document>& doc, const WebTextRuns::CharWidth& width)
        : Placed(text, doc, width) {}

    void parse_styles(bool) override {
        litehtml::font_metrics fm;
        const litehtml::uint_ptr f = font(fm);
        height_ = fm.height;
        clearMeasures();
        measureWide(0, m_text.size(), f);
        m_size.width = advance_.back();
        m_size.height = height_;
    }

    // One piece per line: the first as long as the line has room for, each
    // next one a whole line long, which does not fit after the last and so
    // starts a line of its own.  Lines are taken to be as wide as the one
    // the run starts on (floats beside later lines are not looked for).
    int render_inline(const litehtml::element::ptr& container, int max_width) override {
        restart();
        const std::size_t count = offsets_.size();
        if (count == 0) return 0;
        const litehtml::white_space ws = get_white_space();
        const bool wraps = ws != litehtml::white_space_nowrap && ws != litehtml::white_space_pre;
        int widest = 0;
        auto place = [&](const litehtml::element::ptr& el) {
            widest = std::max(widest, container->place_element(el, max_width));
        };
        // Where the line has got to, and where it ends.  The probe hangs from
        // the container, so no inline padding is counted for it.
        auto probe = probes_.next(get_document());
        probe->parent(container);
        place(probe);
        int x = probe->get_position().x;
        int left = 0, right = max_width;
        container->get_line_left_right(probe->get_position().y, max_width, left, right);
        std::size_t start = 0;
        while (start < count) {
            std::size_t n = count - start;
            bool hangs = false;
            if (wraps) {
                n = fit(start, count, right - x);
                if (n == 0 && start == 0 && x > left && closesAt(0)) {
                    // Closing punctuation that starts the run ends the line with what it closes.
                    n = unit(0, count);
                    hangs = true;
                } else {
                    if (n == 0 && x > left) n = fit(start, count, right - left);  // it goes on the next line
                    if (n == 0) n = unit(start, count);
                }
            }
            auto piece = pieces_.next(get_document());
            piece->parent(shared_from_this());
            piece->parts.clear();
            const std::size_t from = offsets_[start];
            // A piece that hangs past the line's end takes no room on it.
            piece->set(m_text.substr(from, byteOf(start + n, count, m_text.size()) - from),
                       hangs ? 0 : advance_[start + n] - advance_[start], height_);
            placed_.push_back(piece);
            start += n;
            if (start == count) final_ = piece;
            place(piece);
            x = left;
        }
        return widest;
    }
};

// A whole text node (it starts and ends with a character that is not
// white space).  It is cut into tokens as litehtml would cut it into
// elements, and placed as they would be: a word goes to the next line when
// it does not fit; a space is dropped where a line starts or ends, and a
// run of spaces counts once; a run of wide characters places a probe where
// it starts and breaks as Run does.  Tokens that share a line share a
// piece; a space where a line breaks is placed as a space of its own, so
// that the line drops it as it would have.  Only for pages without floats,
// with nothing around the text that shifts or draws it (see gather).
class Text final : public Placed {
public:
    Text(const std::string& text, const std::shared_ptr<litehtml::document>& doc, const WebTextRuns::CharWidth& width)
        : Placed(text, doc, width) {
        words(
            m_text,
            [&](std::size_t from, std::size_t until, bool wide) {
                tokens_.push_back({wide ? Token::Wide : Token::Word, from, until, 0, 0, 0});
            },
            [&](std::size_t at) {
                // A run of spaces is one token, as wide as its first.
                if (!tokens_.empty() && tokens_.back().kind == Token::Space) {
                    tokens_.back().until = at + 1;
                    return;
                }
                tokens_.push_back({Token::Space, at, at + 1, 0, 0, 0});
            });
    }

    void parse_styles(bool) override {
        litehtml::font_metrics fm;
        const litehtml::uint_ptr f = font(fm);
        height_ = fm.height;
        drawSpaces_ = fm.draw_spaces;
        clearMeasures();
        int total = 0;
        for (Token& t : tokens_) {
            if (t.kind == Token::Wide) {
                t.first = offsets_.size();
                measureWide(t.from, t.until, f);
                t.last = offsets_.size();
                t.width = advance_[t.last] - advance_[t.first];
            } else if (t.kind == Token::Space) {
                t.width = width_(" ", f);  // litehtml takes any white space as a space
            } else {
                t.width = width_(std::string_view(m_text).substr(t.from, t.until - t.from), f);
            }
            total += t.width;
        }
        m_size.width = total;
        m_size.height = height_;
    }

    int render_inline(const litehtml::element::ptr& container, int max_width) override {
        restart();
        spaces_.reset();
        if (tokens_.empty()) return 0;
        Line line(*this, container, max_width);
        line.read();
        for (const Token& t : tokens_) {
            switch (t.kind) {
                case Token::Space: line.pending = &t; break;
                case Token::Word: line.word(t); break;
                case Token::Wide: line.wide(t); break;
            }
        }
        line.flush();
        if (!placed_.empty()) final_ = placed_.back();
        return line.widest;
    }

    void calc_document_size(litehtml::size& sz, int x, int y) override {
        el_text::calc_document_size(sz, x, y);
        for (const auto& piece : placed_) piece->calc_document_size(sz, x + m_pos.x, y + m_pos.y);
    }

private:
    struct Token {
        enum Kind { Word, Space, Wide } kind;
        std::size_t from, until;  // in the text
        std::size_t first, last;  // a run's wide characters
        int width;
    };

    // The line being filled: where it has got to (x), where lines start and
    // end, and the piece that takes what still fits on it.
    struct Line {
        Line(Text& t, const litehtml::element::ptr& c, int m) : text(t), container(c), maxWidth(m) {}
        Text& text;
        const litehtml::element::ptr& container;
        int maxWidth;
        int widest = 0;
        int x = 0, left = 0, right = 0;
        bool known = false;  // x, left and right are known
        const Token* pending = nullptr;  // a space not placed yet
        std::shared_ptr<Piece> piece;

        void place(const litehtml::element::ptr& el) {
            widest = std::max(widest, container->place_element(el, maxWidth));
        }
        // Reads where the container's last line has got to.
        void read() {
            known = false;
            auto* tag = dynamic_cast<litehtml::html_tag*>(container.get());
            if (!tag) return;
            const auto& boxes = Tags::boxes(*tag);
            if (boxes.empty() || boxes.back()->get_type() != litehtml::box_line) return;
            x = boxes.back()->right();
            lineEnds(boxes.back()->top());
            known = true;
        }
        void lineEnds(int y) {
            left = 0;
            right = maxWidth;
            container->get_line_left_right(y, maxWidth, left, right);
        }
        void flush() {
            if (!piece) return;
            int width = 0, room = 0;
            for (auto& part : piece->parts) {
                part.x = width;
                width += part.width;
                if (!part.hangs) room += part.width;
            }
            piece->set(std::string(), room, text.height_);
            piece->source = &text.m_text;
            piece->drawSpaces = text.drawSpaces_;
            text.placed_.push_back(piece);
            place(piece);
            piece.reset();
        }
        void add(std::size_t from, std::size_t until, int width, bool space, bool hangs = false) {
            if (!piece) {
                piece = text.pieces_.next(text.get_document());
                piece->parent(text.shared_from_this());
                piece->parts.clear();
            }
            piece->parts.push_back({from, until, 0, width, space, hangs});
        }
        void placeSpace(const Token& t) {
            auto space = text.spaces_.next(text.get_document());
            space->parent(text.shared_from_this());
            space->set(' ', t.width, text.height_, text.drawSpaces_);
            text.placed_.push_back(space);
            place(space);
        }

        void word(const Token& t) {
            if (!known) {
                // Nothing tells where the line is: the word goes alone.
                flush();
                if (pending) placeSpace(*pending);
                pending = nullptr;
                add(t.from, t.until, t.width, false);
                flush();
                read();
                return;
            }
            if (const Token* s = pending) {
                pending = nullptr;
                if (x + s->width > right) {
                    // The space starts the next line, which drops it.
                    flush();
                    placeSpace(*s);
                    x = left;
                } else if (x + s->width + t.width > right) {
                    // The space ends this line, the word starts the next.
                    flush();
                    placeSpace(*s);
                    x = left;
                    add(t.from, t.until, t.width, false);
                    x += t.width;
                    return;
                } else {
                    add(s->from, s->from + 1, s->width, true);
                    x += s->width;
                    add(t.from, t.until, t.width, false);
                    x += t.width;
                    return;
                }
            }
            if (x + t.width > right) {
                flush();
                x = left;
            }
            add(t.from, t.until, t.width, false);
            x += t.width;
        }

        // As Run places a run: a probe tells where the line has got to; the
        // first piece takes what fits, each next one a whole line.  The
        // probe counts in its line's height and baseline as the container's
        // own text.  Where the line is known and the text is the
        // container's own, it is placed only where it ends a line (a space
        // before it then stays on that line).
        void wide(const Token& t) {
            const Token* space = pending;
            pending = nullptr;
            if (!known || text.parent() != container) {
                flush();
                if (space) placeSpace(*space);
                probe();
            } else {
                // Where the space and the probe would go.
                bool spaceFits = space && x + space->width <= right;
                int at = x;
                if (space) at = spaceFits ? x + space->width : left;
                if (at > right) at = left;  // the probe would start a line
                if (text.fit(t.first, t.last, right - at) == 0) {
                    flush();
                    if (space) placeSpace(*space);
                    probe();
                } else if (space && !spaceFits) {
                    flush();
                    placeSpace(*space);
                    x = left;
                } else {
                    if (space) add(space->from, space->from + 1, space->width, true);
                    if (at != x + (space ? space->width : 0)) flush();  // the line is full: the piece starts the next
                    x = at;
                }
            }
            std::size_t start = t.first;
            bool first = true;
            while (start < t.last) {
                std::size_t n = text.fit(start, t.last, right - x);
                int at = x;  // where the piece lands
                bool hangs = false;
                if (n == 0 && first && x > left && text.closesAt(start)) {
                    // Closing punctuation that starts the run ends the line with what it closes.
                    n = text.unit(start, t.last);
                    hangs = true;
                } else if (n == 0) {
                    if (x > left) n = text.fit(start, t.last, right - left);
                    if (n == 0) n = text.unit(start, t.last);
                    at = left;
                }
                if (!first || at != x) flush();
                first = false;
                const int width = text.advance_[start + n] - text.advance_[start];
                add(text.offsets_[start], text.byteOf(start + n, t.last, t.until), width, false, hangs);
                x = hangs ? right : at + width;
                start += n;
                if (start < t.last) x = left;
            }
        }
        void probe() {
            auto el = text.probes_.next(text.get_document());
            el->parent(container);
            place(el);
            x = el->get_position().x;
            lineEnds(el->get_position().y);
            known = true;
        }
    };

    std::vector<Token> tokens_;
    bool drawSpaces_ = false;
    Pool<Space> spaces_;
};

// Whether an element sets a property of its own to something other than
// its initial value.
bool sets(const litehtml::element::ptr& el, const char* name) {
    const char* v = el->get_style_property(name, false, nullptr);
    if (!v || !*v) return false;
    static constexpr std::array<const char*, 7> initial{"0", "0px", "none", "transparent", "static", "baseline", "normal"};
    return std::none_of(initial.begin(), initial.end(), [&](const char* i) { return std::strcmp(v, i) == 0; });
}

// Whether the text of el's child may be placed by Text: it wraps as normal
// text in its container, and the inline elements between them neither
// shift, offset nor draw anything of their own.
bool plain(const litehtml::element::ptr& el) {
    static constexpr std::array<const char*, 12> edges{
        "padding-left",      "padding-right",      "margin-left",      "margin-right",
        "border-left-style", "border-right-style", "border-top-style", "border-bottom-style",
        "background-color",  "background-image",   "position",         "vertical-align"};
    if (el->get_white_space() != litehtml::white_space_normal) return false;
    const char* transform = el->get_style_property("text-transform", true, "none");
    if (transform && std::strcmp(transform, "none") != 0) return false;
    auto box = el;
    while (box && box->get_display() == litehtml::display_inline) {
        for (const char* name : edges)
            if (sets(box, name)) return false;
        box = box->parent();
    }
    if (!box || box->get_white_space() != litehtml::white_space_normal) return false;
    const char* align = box->get_style_property("text-align", true, "left");
    return !(align && std::strcmp(align, "justify") == 0);
}

// The elements litehtml would have made of a text: its words, its spaces,
// and a Run for each run of wide characters.
litehtml::elements_vector expanded(const std::string& s, const litehtml::element::ptr& parent,
                                   const WebTextRuns::CharWidth& width) {
    litehtml::elements_vector out;
    auto doc = parent->get_document();
    words(
        s,
        [&](std::size_t from, std::size_t until, bool wide) {
            const std::string w = s.substr(from, until - from);
            if (wide)
                out.push_back(std::make_shared<Run>(w, doc, width));
            else
                out.push_back(std::make_shared<litehtml::el_text>(w.c_str(), doc));
        },
        [&](std::size_t at) { out.push_back(std::make_shared<litehtml::el_space>(s.substr(at, 1).c_str(), doc)); });
    for (auto& el : out) {
        el->parent(parent);
        el->parse_styles(false);
    }
    return out;
}

}  // namespace

void WebTextRuns::split(std::string_view s, const Sink& onWord, const Sink& onSpace) {
    std::size_t first = 0, last = s.size();
    while (first < last && isSpace(static_cast<unsigned char>(s[first]))) ++first;
    while (last > first && isSpace(static_cast<unsigned char>(s[last - 1]))) --last;
    char space[2] = {0, 0};
    for (std::size_t i = 0; i < first; ++i) {
        space[0] = s[i];
        onSpace(space);
    }
    if (first < last) onWord(std::string(s.substr(first, last - first)).c_str());
    for (std::size_t i = last; i < s.size(); ++i) {
        space[0] = s[i];
        onSpace(space);
    }
}

bool WebTextRuns::isText(std::string_view word) {
    auto* p = reinterpret_cast<const unsigned char*>(word.data());
    auto* end = p + word.size();
    // White space alone is a space element of its own, never replaced.
    bool space = false, other = false;
    while (p < end) {
        if (isSpace(*p)) {
            space = true;
            ++p;
            continue;
        }
        other = true;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        std::size_t n = 1;
        if (HtmlBounds::isWide(decode(p, end, n))) return true;
        p += n;
    }
    return space && other;
}

std::size_t WebTextRuns::gather(const std::shared_ptr<litehtml::element>& root, CharWidth width, bool mediaRules) {
    if (!root) return 0;
    // Text that is not shown stays as it is, unless the media can show it.
    const bool skipHidden = !mediaRules;
    bool whole = !mediaRules;
    std::vector<litehtml::element*> todo{root.get()};
    // Floats change the width of lines that a text would take as equal.
    while (whole && !todo.empty()) {
        litehtml::element* el = todo.back();
        todo.pop_back();
        if (el->get_float() != litehtml::float_none) whole = false;
        for (auto& child : Children::of(*el)) todo.push_back(child.get());
    }
    todo.assign({root.get()});
    std::size_t replaced = 0;
    litehtml::tstring text;
    litehtml::elements_vector kept;
    std::unordered_map<const litehtml::element*, bool> plainParents;
    while (!todo.empty()) {
        litehtml::element* el = todo.back();
        todo.pop_back();
        auto& children = Children::of(*el);
        bool changed = false;
        kept.clear();
        for (auto& child : children) {
            auto* word = dynamic_cast<litehtml::el_text*>(child.get());
            if (!word || child->is_white_space()) {
                if (!(skipHidden && child->get_display() == litehtml::display_none)) todo.push_back(child.get());
                kept.push_back(child);
                continue;
            }
            text.clear();
            word->get_text(text);
            if (!isText(text)) {
                kept.push_back(child);
                continue;
            }
            ++replaced;
            changed = true;
            auto up = child->parent();
            auto known = plainParents.find(up.get());
            if (known == plainParents.end()) known = plainParents.emplace(up.get(), whole && plain(up)).first;
            if (known->second) {
                auto t = std::make_shared<Text>(text, child->get_document(), width);
                t->parent(up);
                t->parse_styles(false);
                kept.push_back(std::move(t));
            } else {
                for (auto& made : expanded(text, up, width)) kept.push_back(std::move(made));
            }
        }
        if (changed) children.swap(kept);
    }
    return replaced;
}

}  // namespace kit
