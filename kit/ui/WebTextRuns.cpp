#include "kit/ui/WebTextRuns.h"

#include <litehtml.h>
#include <litehtml/el_text.h>

#include <string>
#include <utility>
#include <vector>

#include "kit/foundation/Utf8.h"
#include "kit/ui/HtmlBounds.h"

namespace kit {

namespace {

// The children of any element: a pointer to the member, formed where it may be.
struct Children : litehtml::element {
    static litehtml::elements_vector& of(litehtml::element& el) { return el.*(&Children::m_children); }
};

// The code point at p and its length in bytes (well-formed UTF-8).
char32_t decode(const unsigned char* p, const unsigned char* end, std::size_t& n) {
    n = std::max<std::size_t>(1, utf8::sequenceLength(p, end));
    return utf8::decode(p, n);
}

// Text placed on a line: a piece of a run, or an empty one that only
// learns where the line has got to.
class Piece final : public litehtml::el_text {
public:
    explicit Piece(const std::shared_ptr<litehtml::document>& doc) : el_text("", doc) { m_size.width = m_size.height = 0; }
    void set(std::string text, int width, int height) {
        m_text = std::move(text);
        m_use_transformed = false;
        m_size.width = width;
        m_size.height = height;
    }
    void parse_styles(bool) override {}
};

class Run final : public litehtml::el_text {
public:
    Run(const std::string& text, const std::shared_ptr<litehtml::document>& doc, const WebTextRuns::CharWidth& width)
        : el_text(text.c_str(), doc), width_(width) {
        auto* p = reinterpret_cast<const unsigned char*>(text.data());
        auto* end = p + text.size();
        offsets_.push_back(0);
        while (p < end) {
            std::size_t n = 0;
            decode(p, end, n);
            p += n;
            offsets_.push_back(std::size_t(p - reinterpret_cast<const unsigned char*>(text.data())));
        }
    }

    litehtml::style_display get_display() const override { return litehtml::display_inline; }

    void parse_styles(bool) override {
        litehtml::font_metrics fm;
        litehtml::uint_ptr font = 0;
        if (auto up = parent()) font = up->get_font(&fm);
        height_ = fm.height;
        advance_.assign(1, 0);
        for (std::size_t k = 0; k + 1 < offsets_.size(); ++k) {
            std::string_view c(m_text.data() + offsets_[k], offsets_[k + 1] - offsets_[k]);
            advance_.push_back(advance_.back() + width_(c, font));
        }
        m_size.width = advance_.back();
        m_size.height = height_;
    }

    // One piece per line: the first as long as the line has room for, each
    // next one a whole line long, which does not fit after the last and so
    // starts a line of its own.  Lines are taken to be as wide as the one
    // the run starts on (floats beside later lines are not looked for).
    int render_inline(const litehtml::element::ptr& container, int max_width) override {
        placed_.clear();
        final_.reset();
        const std::size_t count = offsets_.size() - 1;
        if (count == 0) return 0;
        const litehtml::white_space ws = get_white_space();
        const bool wraps = ws != litehtml::white_space_nowrap && ws != litehtml::white_space_pre;
        int widest = 0;
        auto place = [&](const litehtml::element::ptr& el) {
            widest = std::max(widest, container->place_element(el, max_width));
        };
        // Where the line has got to, and where it ends.  The probe hangs from
        // the container, so no inline padding is counted for it.
        if (!probe_) probe_ = std::make_shared<Piece>(get_document());
        probe_->parent(container);
        place(probe_);
        int x = probe_->get_position().x;
        int left = 0, right = max_width;
        container->get_line_left_right(probe_->get_position().y, max_width, left, right);
        std::size_t start = 0;
        while (start < count) {
            std::size_t n = count - start;
            if (wraps) {
                auto fit = [&](int room) {
                    std::size_t k = 0;
                    while (start + k < count && advance_[start + k + 1] - advance_[start] <= room) ++k;
                    return k;
                };
                n = fit(right - x);
                if (n == 0 && x > left) n = fit(right - left);  // it goes on the next line
                n = std::max<std::size_t>(n, 1);
            }
            if (placed_.size() == pieces_.size()) {
                pieces_.push_back(std::make_shared<Piece>(get_document()));
                pieces_.back()->parent(shared_from_this());
            }
            auto piece = pieces_[placed_.size()];
            piece->set(m_text.substr(offsets_[start], offsets_[start + n] - offsets_[start]),
                       advance_[start + n] - advance_[start], height_);
            placed_.push_back(piece);
            start += n;
            if (start == count) final_ = piece;
            place(piece);
            x = left;
        }
        return widest;
    }

    // The pieces stand as the run's children: they are what is drawn and hit.
    std::size_t get_children_count() const override { return placed_.size(); }
    litehtml::element::ptr get_child(int i) const override { return placed_.at(std::size_t(i)); }
    bool is_first_child_inline(const litehtml::element::ptr& el) const override {
        return !placed_.empty() && placed_.front() == el;
    }
    bool is_last_child_inline(const litehtml::element::ptr& el) override { return final_ && final_ == el; }
    // A run holds text, as an inline element around words would.
    bool have_inline_child() const override { return offsets_.size() > 1; }

    void draw(litehtml::uint_ptr, int, int, const litehtml::position*) override {}
    void draw_children(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip, litehtml::draw_flag flag,
                       int) override {
        if (flag != litehtml::draw_inlines) return;
        for (const auto& piece : placed_) piece->draw(hdc, x, y, clip);
    }

    void get_inline_boxes(litehtml::position::vector& boxes) override {
        for (const auto& piece : placed_) {
            if (!piece->skip()) boxes.push_back(piece->get_position());
        }
    }

private:
    WebTextRuns::CharWidth width_;
    std::vector<std::size_t> offsets_;  // where each character starts, and the end
    std::vector<int> advance_;          // the width of the first k characters
    int height_ = 0;
    std::vector<std::shared_ptr<Piece>> pieces_;  // kept from one layout to the next
    std::shared_ptr<Piece> probe_;
    std::vector<litehtml::element::ptr> placed_;
    litehtml::element::ptr final_;  // the piece that ends the run
};

}  // namespace

bool WebTextRuns::isRun(std::string_view word) {
    if (word.empty() || static_cast<unsigned char>(word[0]) < 0x80) return false;
    std::size_t n = 0;
    auto* p = reinterpret_cast<const unsigned char*>(word.data());
    return HtmlBounds::isWide(decode(p, p + word.size(), n));
}

std::size_t WebTextRuns::gather(const std::shared_ptr<litehtml::element>& root, CharWidth width) {
    if (!root) return 0;
    std::size_t replaced = 0;
    std::vector<litehtml::element*> todo{root.get()};
    litehtml::tstring text;
    while (!todo.empty()) {
        litehtml::element* el = todo.back();
        todo.pop_back();
        for (auto& child : Children::of(*el)) {
            auto* word = dynamic_cast<litehtml::el_text*>(child.get());
            if (!word || child->is_white_space()) {
                todo.push_back(child.get());
                continue;
            }
            text.clear();
            word->get_text(text);
            if (!isRun(text)) continue;
            auto run = std::make_shared<Run>(text, child->get_document(), width);
            run->parent(child->parent());
            run->parse_styles(false);
            child = std::move(run);
            ++replaced;
        }
    }
    return replaced;
}

}  // namespace kit
