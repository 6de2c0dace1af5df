#pragma once
// The checks of the price-inquiry form, in the order the form runs them.

#include <optional>
#include <string>

namespace client {

class ContactCheck {
public:
    static constexpr std::size_t kNameLimit = 10;
    // The first failing check's text, nullopt when the contact may be sent.
    static std::optional<std::string> firstFailure(const std::string& name, const std::string& phone);
    // An 11-digit mainland mobile number of any current prefix (13x to 19x).
    static bool isMobile(const std::string& phone);
};

}  // namespace client
