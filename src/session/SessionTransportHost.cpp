/*
 * Answers the transport's questions by passing each on to Users or CommonConfig and keeping no
 * copy, so a changed session shows at the next call. install must run before the transport can use
 * these answers.
 */
#include "src/session/SessionTransportHost.h"

#include <memory>

#include "src/session/CommonConfig.h"
#include "src/session/Users.h"

namespace client {

std::string SessionTransportHost::userId() { return Users::getUID(); }

TransportHost::Coordinate SessionTransportHost::coordinate() {
    const Users::Coordinate c = Users::coordinate();
    return {c.latitude, c.longitude};
}

std::string SessionTransportHost::pushClientId() { return Users::cliendID(); }

std::string SessionTransportHost::sex() { return Users::sex(); }

std::string SessionTransportHost::configuredVersion() { return CommonConfig::getVersion(); }

void SessionTransportHost::install() { TransportHost::install(std::make_shared<SessionTransportHost>()); }

}  // namespace client
