#pragma once
// What the mall's web view makes of an address it is about to load.  The
// mall's pages ask the app for navigation by loading addresses that hold an
// agreed word; those loads are cancelled and the word acted on.  A pure rule
// on the address text, bounded in time by the address's length.

#include <string>
#include <string_view>

namespace client {

class CreditUrlHook {
public:
    // The navigation words, in the order they are looked for: the first found
    // wins, so a longer word is never taken for the shorter one inside it.
    static constexpr std::string_view kWords[] = {"dbnewopen", "dbbackrefresh", "dbbackrootrefresh", "dbbackroot",
                                                   "dbback"};

    struct Decision {
        // The address passes the mall's auto-login (any case); the load goes on.
        bool autoLogin = false;
        // The mall's login link ("objc://duiba/login"): cancelled.
        bool loginLink = false;
        // The navigation word found (empty: none) and the address with its
        // first occurrence made "none": cancelled.
        std::string word;
        std::string changedUrl;

        bool load() const { return !loginLink && word.empty(); }
    };

    static Decision inspect(std::string_view url);

    // Whether an address may be opened as a new mall page: http or https only.
    static bool isWebAddress(std::string_view url);
};

}  // namespace client
