#pragma once
// Where an address's "#fragment" leads on its page, as browsers follow it:
// a link or script that changes only the fragment stays in the document
// (nothing loads) and brings the element with the id (or the link with the
// name) to the top of the view; an empty fragment or "top" with no such
// element is the page's top.

#include <optional>
#include <string>

namespace kit {

class ScrollView;
class WebDocument;

class WebFragment {
public:
    // The fragment of an address, percent-decoded; nullopt when it has no "#".
    static std::optional<std::string> of(const std::string& url);
    // Whether going from one address to the other stays in the document:
    // the second has a fragment and is the first apart from fragments.
    static bool sameDocument(const std::string& from, const std::string& to);
    // The scroll view's offset that shows the fragment's element at the
    // top of the view (as far as the page goes); nullopt when none has it.
    static std::optional<double> offsetFor(const WebDocument& page, const ScrollView& scroll, const std::string& fragment);
};

}  // namespace kit
