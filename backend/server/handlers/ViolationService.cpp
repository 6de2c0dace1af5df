// The traffic-violation service: signed form posts to "/violation/<connector>",
// answered with plain JSON whose "err_code" is 0 for success.  The envelope is
// checked as the service checks it: client name and version, and "sign" =
// MD5 of the salt followed by the "data" text exactly as received.

#include <string>

#include "backend/server/LimitedJson.h"
#include "backend/server/Registry.h"
#include "backend/server/TextField.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/Json.h"

namespace backend {
namespace {

constexpr int kOk = 0;
constexpr int kBadEnvelope = 1001;
constexpr int kBadSign = 1002;
constexpr int kBadData = 1003;
constexpr int kUnknownConnector = 1004;

HttpReply failure(int code, const std::string& message) {
    return HttpReply::json(kit::Value{{"err_code", code}, {"err_msg", message}});
}

// The payment request the app hands to WeChat, as the JSON text the service sends.
std::string paymentRequest(const std::string& dataText) {
    const std::string digest = kit::digest::md5Hex(dataText);
    kit::Value req{
        {"partnerid", "1900000109"},
        {"prepayid", "wx" + digest.substr(0, 24)},
        {"noncestr", digest.substr(8, 16)},
        {"timestamp", "1773540000"},
        {"package", "Sign=WXPay"},
        {"sign", kit::digest::md5Hex("pay" + digest)},
    };
    return kit::json::write(req, false).value_or("{}");
}

HttpReply serve(RouteCall& call) {
    const kit::Value& cfg = call.settings["violation"];
    const HttpCall& http = call.http;
    if (http.formValue("cname") != cfg["cname"].stringValue() || http.formValue("c_ver") != cfg["c_ver"].stringValue() ||
        http.formValue("ctype") != cfg["ctype"].stringValue()) {
        return failure(kBadEnvelope, "envelope error");
    }
    const std::string dataText = http.formValue("data");
    if (http.formValue("sign") != kit::digest::md5Hex(cfg["salt"].stringValue() + dataText)) {
        return failure(kBadSign, "sign error");
    }
    auto data = parseLimitedJson(dataText);
    if (!data || !data->isDict()) return failure(kBadData, "data error");

    const std::string connector = http.path.substr(std::string("/violation/").size());
    if (connector != "submit_order") return failure(kUnknownConnector, "unknown connector");
    for (const char* key : {"uid", "car_no", "idx", "contact_name", "contact_tel"}) {
        if (!data->has(key)) return failure(kBadData, std::string("missing ") + key);
    }
    // Violations are paid once: a second order for the same ones is refused.
    kit::Value& paid = call.store.at("violation_paid", [] { return kit::Value::dict(); });
    const std::string paidKey = (*data)["car_no"].stringValue() + "#" + (*data)["idx"].stringValue();
    if (paid.has(paidKey)) {
        return HttpReply::json(kit::Value{
            {"err_code", kOk},
            {"result", kit::Value{{"status", 0}, {"reason", "该违章已提交缴费，请勿重复下单"}, {"wx_req_data", ""}}},
        });
    }
    paid[paidKey] = true;
    return HttpReply::json(kit::Value{
        {"err_code", kOk},
        {"result", kit::Value{{"status", 1}, {"reason", ""}, {"wx_req_data", paymentRequest(dataText)}}},
    });
}

// A text that cannot be kept is refused as data the service cannot read.
const RouteRegistration violation("POST", "/violation/*",
                                  TextRules{{}, [](const std::string& message) {
                                                return kit::Value{{"err_code", kBadData}, {"err_msg", message}};
                                            }},
                                  serve);

}  // namespace
}  // namespace backend
