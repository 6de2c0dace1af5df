// Addresses the mall's pages load and share descriptions they carry, as the
// mall's web view and page read them.  The address rule must hold its own
// promises: a word replaced once and only there, the login link never also
// a word, and a loaded address only when neither applies; a description of
// four pieces must give them back whole.
//
// Input: the bytes, read both as an address and as a description.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "src/credits/CreditShareDescription.h"
#include "src/credits/CreditUrlHook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto d = client::CreditUrlHook::inspect(text);
    if (d.loginLink && !d.word.empty()) std::abort();
    if (d.load() != (!d.loginLink && d.word.empty())) std::abort();
    if (!d.word.empty()) {
        const auto at = text.find(d.word);
        if (at == std::string_view::npos || d.changedUrl.size() != size - d.word.size() + 4) std::abort();
        if (d.changedUrl.compare(0, at, text.substr(0, at)) != 0) std::abort();
        if (d.changedUrl.compare(at, 4, "none") != 0) std::abort();
        // No word earlier in the order is in the address.
        for (std::string_view w : client::CreditUrlHook::kWords) {
            if (w == d.word) break;
            if (text.find(w) != std::string_view::npos) std::abort();
        }
    }

    if (auto share = client::CreditShareDescription::parse(text)) {
        const std::string whole = share->url + "|" + share->thumbnail + "|" + share->title + "|" + share->subtitle;
        if (whole != text) std::abort();
    }
    return 0;
}
