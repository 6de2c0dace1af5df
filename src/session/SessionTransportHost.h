#pragma once
// The transport's view of the session: the user record (Users) and the
// stored configuration (CommonConfig), read afresh on every request.

#include "src/net/TransportHost.h"

namespace client {

class SessionTransportHost final : public TransportHost {
public:
    std::string userId() override;
    Coordinate coordinate() override;
    std::string pushClientId() override;
    std::string sex() override;
    std::string configuredVersion() override;

    // Installs a session host as the transport's.
    static void install();
};

}  // namespace client
