#include "src/net/DuibaRequest.h"

#include "kit/foundation/Log.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/Text.h"
#include "src/net/CommonUtils.h"
#include "src/net/MD5.h"

namespace client {

namespace {

// The growth service, whose salt and key sign the address.
constexpr std::size_t kGrowthService = 1;

}  // namespace

std::string DuibaRequest::returnDuibaUrl() {
    kit::Value params{{"phead", createPostDefaultHeaderParams()}};
    auto json = DataTOjsonString(params);
    if (!json) return {};
    const kit::Value& service = kit::Settings::get("backend.services").at(kGrowthService);
    const std::string salt = service.get("salt").stringValue();
    // Everything but the unreserved characters is escaped: the "#" of the
    // coordinates would otherwise cut the address short, and "+", "&" or "="
    // in a value would change what the server decodes.
    return "http://" + kit::Settings::string("backend.host") + "/" + service.get("prefix").stringValue() +
           "/duiba_login?data=" + kit::text::urlEncode(*json) + "&sign=" + MD5::md5(salt + *json + salt) +
           "&pkey=" + kit::text::urlEncode(service.get("pkey").stringValue());
}

kit::Value DuibaRequest::createPostDefaultHeaderParams() {
    kit::Value header = CommonUtils::createPostDefaultHeaderParams();
    header["sys"] = "9.0";
    header["model"] = "iphone6";
    // The header goes into the mall's sign-in address: none of it reaches the log.
    kit::log::printf("UID : %s,coordinate : %s,channelid : %s", "<redacted>", "<redacted>", "<redacted>");
    return header;
}

std::string DuibaRequest::getTimestamp() { return CommonUtils::getTimestamp(); }

std::optional<std::string> DuibaRequest::DataTOjsonString(const kit::Value& dict) {
    return CommonUtils::DataTOjsonString(dict);
}

}  // namespace client
