// Style markup as a label receives it (outside text: a reply's field): the
// parser must keep the shown text a faithful cover of its segments, never
// show more than it was given, and the label must measure what it shows.
//
// Input: the markup, bytes as they come.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzEnvironment.h"
#include "kit/ui/Label.h"
#include "src/ui/StyleMarkup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::setUp();
    auto r = client::StyleMarkup::parse(data, size);
    if (!r) {
        fuzzsupport::check(size == 0 || size > client::StyleMarkup::kMaxBytes, "a markup in bounds is read");
        return 0;
    }
    fuzzsupport::check(r->text.size() <= size, "the shown text is never longer than the markup");
    std::string joined;
    for (const auto& s : r->segments) {
        fuzzsupport::check(!s.text.empty(), "no empty segment");
        fuzzsupport::check(!s.attributes || !s.attributes->empty(), "a styled segment has a style");
        if (s.attributes && s.attributes->font) {
            const double pt = s.attributes->font->size;
            fuzzsupport::check(pt > 0 && pt <= client::StyleMarkup::kMaxFontSize, "font sizes stay in bounds");
        }
        if (s.attributes && s.attributes->underlineStyle) {
            const int u = *s.attributes->underlineStyle;
            fuzzsupport::check(u >= 0 && u <= 9, "underline styles stay in bounds");
        }
        joined += s.text;
    }
    fuzzsupport::check(joined == r->text, "the segments cover the shown text");
    fuzzsupport::check(r->attributedString().string() == r->text, "the attributed text is the shown text");

    kit::Label label(kit::Rect{0, 0, 300, 40});
    label.numberOfLines = 0;
    fuzzsupport::check(client::ywn_setAttributedText(label, fuzzsupport::bytesOf(data, size)), "the label takes it");
    (void)label.sizeThatFits({300, 0});
    fuzzsupport::settle();
    return 0;
}
