#pragma once
// The settings document as the stand-in back end and the demo use it: read
// from a file, and moved to the address the back end actually listens on.
// The shipped file names one fixed address ("backend"."host"); the back end
// in tests and in the demo listens on an ephemeral port, so every address
// of it in the document (the services, the WeChat token exchange, object
// storage, the violation service) must follow.

#include <optional>
#include <string>

#include "kit/foundation/Value.h"

namespace backend {

class StandInSettings {
public:
    // The document in the file; nothing when it is missing or not a JSON object.
    static std::optional<kit::Value> read(const std::string& path);
    // The port of "backend"."host" ("127.0.0.1:18080" is 18080); 0 when it names none.
    static int port(const kit::Value& settings);
    // Every text in the document naming the back end's host and port (as
    // "backend"."host" does, alone or inside an address) names hostAndPort
    // instead.  Other hosts and look-alike ports ("...:180801") stay.
    static kit::Value pointedAt(kit::Value settings, const std::string& hostAndPort);
    // Every text in v (or the text s) naming the host and port `from` names
    // `to` instead, by the same rule.
    static kit::Value moved(kit::Value v, const std::string& from, const std::string& to);
    static std::string movedText(const std::string& s, const std::string& from, const std::string& to);
};

}  // namespace backend
