// The credit mall's auto-login address on the growth service: a GET whose
// query carries the default header as JSON ("data"), signed like a request
// to the service (MD5 of salt + data + salt) with the service's key.  A valid
// address opens a mall session for its user (MallSession.h) and goes on with
// its token through the mall's auto-login to its home (CreditMall.cpp); a
// header naming no user of the service goes on as a visitor, anything else
// is refused.

#include <string>

#include "backend/server/LimitedJson.h"
#include "backend/server/Registry.h"
#include "backend/server/handlers/MallSession.h"
#include "kit/foundation/Digest.h"

namespace backend {
namespace {

constexpr std::size_t kGrowthService = 1;

HttpReply serve(RouteCall& call) {
    const kit::Value& service = call.settings["backend"]["services"].at(kGrowthService);
    const std::string salt = service["salt"].stringValue();
    const std::string dataText = call.http.queryValue("data");
    if (call.http.queryValue("pkey") != service["pkey"].stringValue()) return HttpReply::text("pkey error", 403);
    if (call.http.queryValue("sign") != kit::digest::md5Hex(salt + dataText + salt)) {
        return HttpReply::text("sign error", 403);
    }
    auto data = parseLimitedJson(dataText);
    if (!data || !(*data)["phead"].isDict()) return HttpReply::text("data error", 400);

    const std::string sid = MallSession::open(call.store, (*data)["phead"]["uid"].stringValue());
    HttpReply reply = HttpReply::text("", 302);
    reply.headers.emplace_back("Location", "/mall/autoLogin/autologin" + (sid.empty() ? "" : "?sid=" + sid));
    return reply;
}

const RouteRegistration duibaLogin("GET", "/experiences_scores/duiba_login", serve);

}  // namespace
}  // namespace backend
