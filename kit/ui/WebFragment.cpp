/*
 * Cuts addresses at their first "#" and turns a decoded fragment into a vertical scroll offset,
 * from the frame the page reports for it.
 */
#include "kit/ui/WebFragment.h"

#include <algorithm>

#include "kit/foundation/Text.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/WebDocument.h"

namespace kit {

std::optional<std::string> WebFragment::of(const std::string& url) {
    const auto hash = url.find('#');
    if (hash == std::string::npos) return std::nullopt;
    return text::urlDecode(std::string_view(url).substr(hash + 1));
}

bool WebFragment::sameDocument(const std::string& from, const std::string& to) {
    const auto hash = to.find('#');
    if (hash == std::string::npos || from.empty()) return false;
    // Without a "#" in from, find gives npos and substr keeps it whole.
    return std::string_view(from).substr(0, from.find('#')) == std::string_view(to).substr(0, hash);
}

std::optional<double> WebFragment::offsetFor(const WebDocument& page, const ScrollView& scroll, const std::string& fragment) {
    const double top = -scroll.contentInset().top;
    // On a page shorter than the view, max keeps bottom from falling below top, which std::clamp
    // requires.
    const double bottom = std::max(scroll.contentSize().height - scroll.bounds().height, top);
    auto frame = page.fragmentFrame(fragment);
    if (!frame) {
        if (fragment.empty() || text::toLower(fragment) == "top") return top;
        return std::nullopt;
    }
    // With a top inset of 20, a frame at y 300 gives 280, so the element shows just below the
    // inset.
    return std::clamp(frame->y + top, top, bottom);
}

}  // namespace kit
