#pragma once
// Reads JSON text straight into a kit::Value, one pass, no second tree.
//
// Rules: any value at the top level; blanks are space, tab, CR and LF; a
// UTF-8 byte-order mark may lead; a NUL byte after the value ends the text.
// Integers that fit in 64 signed bits are Ints, other numbers Reals (a
// number too large for a double is refused).  Strings must be well-formed
// UTF-8; escaped surrogates must pair.  Of equal keys the last one wins.
// Containers nest at most kit::json::kMaxDepth deep.

#include <optional>
#include <string>
#include <string_view>

#include "kit/foundation/Value.h"

namespace kit::json {

class JsonReader {
public:
    explicit JsonReader(std::string_view text);

    // The value of the whole text, or nothing (then error() says why).
    std::optional<Value> read();
    const std::string& error() const { return error_; }

private:
    bool value(Value& out, int depth);
    bool array(Value& out, int depth);
    bool object(Value& out, int depth);
    bool string(std::string& out);
    bool escape(std::string& out);
    bool hex4(unsigned& out);
    bool number(Value& out);
    bool literal(std::string_view word);
    void skipBlanks();
    bool fail(const char* why);

    const char* begin_;
    const char* p_;
    const char* end_;
    std::string error_;
};

}  // namespace kit::json
