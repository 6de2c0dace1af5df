#pragma once
// Writes a kit::Value as JSON text.  The walk keeps its own stack, so a value
// of any depth is written without deep recursion.
//
// Layout: compact, or indented by two spaces with one member per line and
// "key": value.  Characters beyond ASCII are written as themselves; control
// characters, quote and backslash are escaped.  Reals take the shortest form
// that reads back, with ".0" on whole numbers and an exponent outside
// 1e-5 < |x| < 1e15.

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/foundation/Value.h"

namespace kit::json {

class JsonWriter {
public:
    explicit JsonWriter(bool pretty) : pretty_(pretty) {}

    // The text, or nothing when the value holds something JSON cannot carry
    // (then error() says what).
    std::optional<std::string> write(const Value& v);
    const std::string& error() const { return error_; }

    // Piece by piece, for a caller that walks data of its own and changes
    // some of it on the way, with the layout write() gives: containers
    // opened and closed, each member's key before its value, values written
    // whole.  False where write() would give nothing; take() hands over the
    // text and starts a new one.
    void openArray();
    void openObject();
    void close();
    bool key(std::string_view k);
    bool value(const Value& v);
    // Text to write as a string.
    bool text(std::string_view s);
    // A key or a text as quoted() wrote it, for a caller that keeps texts it
    // writes again and again in that form.
    void quotedKey(std::string_view json) {
        separate();
        put(json);
        colon();
        afterKey_ = true;
    }
    void quotedText(std::string_view json) {
        separate();
        put(json);
    }
    std::string take();
    // How much text is written so far, and what was written since such a
    // point: a caller can keep a piece it will write again.
    std::size_t size() const { return used_; }
    std::string_view since(std::size_t at) const { return std::string_view(out_).substr(at, used_ - at); }
    // Room for about n bytes of text, for a caller that knows how long the
    // text will be: it is made once rather than by doubling.
    void reserve(std::size_t n) { room(n); }

    // s as a JSON string, quotes included, as a key or a text is written;
    // nothing for text that is not UTF-8.
    static std::optional<std::string> quoted(std::string_view s);

private:
    // A container being written, and where its walk is.
    struct Frame {
        const Value* container;
        std::size_t index = 0;         // arrays
        Dict::const_iterator member;   // dictionaries
    };

    // A container opened piece by piece.
    struct Open {
        bool array;
        std::size_t count = 0;  // elements or members begun
    };

    // Writes v whole at the depth of the containers open.
    bool whole(const Value& v);
    // Writes a scalar or an empty container, or opens a container and
    // pushes its frame; false for something JSON cannot carry.
    bool begin(const Value& v);
    // Before an element, or a member's key, of the innermost open container.
    // Inline: a reply of kept texts calls it for every member.
    void separate() {
        if (open_.empty()) return;
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (open_.back().count++ > 0) put(',');
        if (pretty_) newline(open_.size());
    }
    bool string(std::string_view s);
    void real(double d);
    void newline(std::size_t level);
    // At least n bytes free past the text written so far.
    char* room(std::size_t n) {
        if (out_.size() - used_ < n) grow(n);
        return out_.data() + used_;
    }
    void grow(std::size_t n);
    void put(char c) {
        *room(1) = c;
        ++used_;
    }
    void put(std::string_view s) {
        std::memcpy(room(s.size()), s.data(), s.size());
        used_ += s.size();
    }
    // After a key: a store, not a copy of a text, in the compact layout.
    void colon() {
        if (pretty_) put(std::string_view(": "));
        else put(':');
    }

    bool pretty_;
    // The text is the first used_ bytes: out_ runs ahead of it, so that a
    // character is written by a store rather than by a call.
    std::string out_;
    std::size_t used_ = 0;
    std::string error_;
    std::vector<Frame> stack_;
    std::vector<Open> open_;
    bool afterKey_ = false;
};

}  // namespace kit::json
