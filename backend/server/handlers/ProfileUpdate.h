#pragma once
// A signed-in user's own profile changes (account function 1, type 2): the
// nickname, the signature ("comment"), the age, and a new avatar sent as the
// multipart part "icon".  Accepted values are kept on the account, so the
// profile reply shows them; a refusal answers status 0 with a message.

#include <optional>
#include <string>

#include "backend/server/Registry.h"

namespace backend {

class ProfileUpdate {
public:
    // Longest nickname and signature kept, in UTF-16 units (the client cuts at these).
    static constexpr std::size_t kNicknameUnits = 12;
    static constexpr std::size_t kSignatureUnits = 60;

    // The reply for a change of a known account; nothing when the request is
    // no such change (an unknown user, or fields this stand-in does not keep).
    static std::optional<kit::Value> apply(ServiceCall& call);

    // Why a nickname or signature is refused; nothing when it is acceptable,
    // and the text is then in the form that is kept (TextFields.h).
    static std::optional<std::string> nicknameFault(std::string& nickname);
    static std::optional<std::string> signatureFault(std::string& signature);
    // A reserved name hidden by blanks or invisible characters still counts.
    static bool holdsReservedName(const std::string& nickname);
};

}  // namespace backend
