#pragma once
// Text with per-run attributes (font, colour, underline, link ...) and a
// paragraph line spacing.  Measured by TextMetrics like plain text.

#include <optional>
#include <string>
#include <vector>

#include "kit/ui/Color.h"
#include "kit/ui/Font.h"
#include "kit/ui/TextRange.h"

namespace kit {

// A run bound into one token (a mention), as a rich-text editor marks it;
// deleteConfirm asks the editor to select the token before deleting it.
struct TextBinding {
    bool deleteConfirm = false;
    bool operator==(const TextBinding&) const = default;
};

struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> color;
    std::optional<Color> backgroundColor;
    std::optional<bool> underline;
    std::optional<bool> strikethrough;
    std::optional<std::string> link;
    std::optional<double> kern;  // extra points after every character
    std::optional<TextBinding> binding;

    // Sets every attribute that o has.
    void merge(const TextAttributes& o);
    bool operator==(const TextAttributes&) const = default;
};

class AttributedString {
public:
    struct Run {
        std::string text;
        TextAttributes attributes;
        bool operator==(const Run&) const = default;
    };

    AttributedString() = default;
    explicit AttributedString(std::string text, TextAttributes attributes = {});

    void append(std::string text, TextAttributes attributes = {});
    void append(const AttributedString& other);
    // Adds attributes to a range given in UTF-16 units (clamped to the text).
    void addAttributes(TextRange range, const TextAttributes& attributes);
    // The attributes at a UTF-16 offset (empty past the end).
    TextAttributes attributesAt(std::size_t utf16Offset) const;

    std::string string() const;
    std::size_t length() const;  // UTF-16 units
    bool empty() const { return runs_.empty(); }
    const std::vector<Run>& runs() const { return runs_; }

    double lineSpacing = 0;

    bool operator==(const AttributedString&) const = default;

private:
    void splitAt(std::size_t utf16Offset);
    std::vector<Run> runs_;
};

}  // namespace kit
