#include "src/net/TransportHost.h"

#include "kit/foundation/Environment.h"

namespace client {

namespace {

// Nobody signed in, nothing known: what a request sends before the app
// around the transport has said otherwise.
class VisitorHost final : public TransportHost {
public:
    std::string userId() override { return {}; }
    Coordinate coordinate() override { return {}; }
    std::string pushClientId() override { return {}; }
    std::string sex() override { return {}; }
    std::string configuredVersion() override { return "1.0"; }
};

// The environment's installed host.
struct InstalledHost {
    std::shared_ptr<TransportHost> host;
};

std::shared_ptr<TransportHost>& installed() { return kit::Environment::current().get<InstalledHost>().host; }

}  // namespace

void TransportHost::install(std::shared_ptr<TransportHost> host) { installed() = std::move(host); }

TransportHost& TransportHost::current() {
    static VisitorHost visitor;
    auto& host = installed();
    return host ? *host : visitor;
}

}  // namespace client
