#pragma once
// The text a text field or text view edits, changed by UTF-16 ranges.  It
// keeps its UTF-16 length and the last place a UTF-16 offset was found at,
// so a key at the caret, the caret's moves and the length do not walk a
// long text from its start: a place is found from the nearest of the start,
// the end and that last place.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "kit/ui/TextRange.h"

namespace kit {

class EditableText {
public:
    EditableText() = default;
    explicit EditableText(std::string text) { assign(std::move(text)); }
    void assign(std::string text);

    const std::string& string() const { return text_; }
    // Length in UTF-16 code units.
    std::size_t length() const { return units_; }
    // Where a UTF-16 offset (within the text) stands, in bytes.
    std::size_t byteOffset(std::size_t units) const { return placeOf(units).byte; }
    // The UTF-16 offset of the last code point boundary at or before a byte.
    std::size_t unitsAt(std::size_t byte) const { return placeOfByte(byte).units; }

    // The range clamped to the text; a bound inside a surrogate pair moves
    // outwards so a pair is never cut.
    TextRange clamp(TextRange range) const;
    // The range clamped, then replaced; returns the range replaced.  Bytes
    // that are not UTF-8 around it become U+FFFD (one unit each, as before).
    TextRange replace(TextRange range, std::string_view replacement);
    // What the delete key removes: the selection, or the character before
    // the caret (empty at the start of the text).
    TextRange deletionRange(TextRange selection) const;
    // What the forward delete key removes: the selection, or the character
    // after the caret (empty at the end of the text).
    TextRange forwardDeletionRange(TextRange selection) const;
    // Where the caret goes a character left or right: over the character
    // the delete key (or the forward one) would remove, or to the start (the
    // end) of a selection.
    std::size_t stepped(TextRange selection, bool forward) const;
    // An input method's unfinished text in place of the marked text (else
    // the selection), marked (nothing marked when it is empty), the caret after it.
    void setMarked(std::optional<TextRange>& marked, TextRange& selection, std::string_view input);
    // The unfinished text taken out again, the caret where it began.
    void dropMarked(TextRange marked, TextRange& selection);

    // Bytes walked so far to find places and lengths (for tests of how far a key walks).
    std::size_t bytesWalked() const { return walked_; }

private:
    struct Place {
        std::size_t byte = 0;
        std::size_t units = 0;
    };
    // The last code point boundary at or before a UTF-16 offset (within the text).
    Place placeOf(std::size_t units) const;
    // The last code point boundary at or before a byte.
    Place placeOfByte(std::size_t byte) const;
    // The boundary one code point back, or on (well-formed text only).
    Place stepBack(Place p) const;
    Place stepOn(Place p) const;
    bool splitsPair(std::size_t units) const { return placeOf(units).units < units; }

    std::string text_;
    std::size_t units_ = 0;
    // Whether the text is well-formed UTF-8: only then can it be walked
    // backwards or from the middle.
    bool wellFormed_ = true;
    mutable Place last_;
    mutable std::size_t walked_ = 0;
};

}  // namespace kit
