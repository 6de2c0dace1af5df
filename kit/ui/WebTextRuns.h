#pragma once
// A page's text nodes laid out by kit instead of word by word.  litehtml
// makes an element of every word and every space of a text node, and
// breaks lines only between elements; that makes a page of text slow to
// build, style and lay out.  Here a text node's words stay one element
// while the page is built (split), and afterwards (gather) each becomes one
// text element that places itself on its container's lines in as few
// pieces as the lines need: words, spaces and wide characters (CJK and the
// like) wrap exactly as litehtml would wrap them as elements of their own,
// and a run of wide characters breaks between any two of them, each piece
// as wide as its characters measured one by one.
//
// Where litehtml's own rules reach into a line (floats, style sheets that
// change with the media, inline boxes with edges or backgrounds, white
// space that is kept, changed case, justified lines), a text node becomes
// the elements litehtml would have made, a run of wide characters one
// element of its own.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace litehtml {
class element;
}

namespace kit {

class WebTextRuns {
public:
    // The width of a word, a space or one wide character in a font
    // (litehtml's font handle).
    using CharWidth = std::function<int(std::string_view text, std::uintptr_t font)>;
    using Sink = std::function<void(const char*)>;

    // Splits a text node for litehtml: white space around the text as
    // single spaces, the text between as one word.
    static void split(std::string_view text, const Sink& onWord, const Sink& onSpace);
    // Whether a word split handed over holds more than one of litehtml's
    // words (a space or a wide character), so that gather replaces it;
    // white space alone is a space of litehtml's and stays.
    static bool isText(std::string_view word);

    // Replaces each word split handed over that isText with a text element
    // or with litehtml's own elements; returns how many were replaced.
    // mediaRules: the page's styles may change with the media, so text not
    // shown now may be shown later, and its lines may change their rules.
    static std::size_t gather(const std::shared_ptr<litehtml::element>& root, CharWidth width, bool mediaRules);
};

}  // namespace kit
