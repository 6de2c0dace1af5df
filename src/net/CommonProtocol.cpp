/*
 * Signs and posts a form to the violation service and sorts its reply. The data is written as JSON
 * first, because that one text is signed, sent and used to tell a repeat. What ChangesOut lets
 * through goes on to postURL, which hands the caller any reply that is a dictionary, even one that
 * reports an error.
 */
#include "src/net/CommonProtocol.h"

#include <utility>

#include "kit/foundation/Json.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Settings.h"
#include "kit/net/HttpClient.h"
#include "kit/ui/ProgressHUD.h"
#include "src/net/ChangesOut.h"
#include "src/net/CommonUtils.h"
#include "src/net/MD5.h"
#include "src/net/TransportSupport.h"

namespace client {

namespace {

constexpr double kTimeoutSeconds = 15;

}  // namespace

void CommonProtocol::requestWithfinalData(Effect effect, const kit::Value& finalData, const kit::Value& extraData,
                                          const std::string& connector, Success success, Failure failure) {
    auto data = DataTOjsonString(finalData);
    std::optional<std::string> ext;
    const bool hasExtra = extraData.isDict() && !extraData.empty();
    if (hasExtra) ext = DataTOjsonString(extraData);
    // An empty ext can mean that there was no extra data or that the writer failed. hasExtra tells
    // the two apart, and only the second stops the request.
    if (!data || (hasExtra && !ext)) {
        transport::reportNotSent(transport::kNotWritable, failure);
        return;
    }

    // The service's scheme: the salt stands in front of the text only.
    kit::Value form = kit::Value::dict();
    form["sign"] = MD5::md5(kit::Settings::string("violation.salt") + *data);
    form["ctype"] = kit::Settings::get("violation.ctype");
    form["cname"] = kit::Settings::string("violation.cname");
    form["c_ver"] = kit::Settings::string("violation.c_ver");
    form["data"] = *data;
    if (ext) form["ext"] = *ext;

    const std::string address = "http://" + kit::Settings::string("violation.host") + "/violation/" + connector;
    // The operation and both JSON texts make up the identity. CommonUtils puts its own identities
    // in the same set, starting with a service number, so the "violation/" in front keeps the two
    // kinds apart.
    const std::string identity = "violation/" + connector + " " + *data + " " + ext.value_or("");
    ChangesOut::send(effect, identity, std::move(success), std::move(failure),
                     [address, form = std::move(form)](Success success, Failure failure) {
                         postURL(address, form, std::move(success), std::move(failure));
                     });
}

void CommonProtocol::postURL(const std::string& url, const kit::Value& params, Success success, Failure failure) {
    kit::HttpRequest request = transport::formPost(url, params, kTimeoutSeconds);
    // The caller's failure block is moved away here, so the reply block works with the one it is
    // handed as a parameter.
    transport::send(std::move(request), std::move(failure),
                    [success = std::move(success)](std::string body, const Failure& failure) {
                        // A reply that parses but is no dictionary holds nothing
                        // a caller can read: it fails as one that does not parse.
                        auto reply = kit::json::parse(body);
                        if (!reply || !reply->isDict()) {
                            kit::log::line("数据解析失败!");
                            kit::ProgressHUD::dismiss();
                            transport::reportUnusable(transport::kNotJson, failure);
                            return;
                        }
                        kit::Value errCode = std::as_const(*reply)["err_code"];
                        // A code other than 0 still ends in the success block, not the failure
                        // block. The user sees the message here, and the caller has to read the
                        // second argument to learn the outcome.
                        if (errCode.intValue() != 0) {
                            kit::ProgressHUD::showErrorWithStatus("失败，请稍候重试");
                        } else {
                            kit::ProgressHUD::dismiss();
                        }
                        if (success) success(std::move(*reply), std::move(errCode));
                    });
}

std::optional<std::string> CommonProtocol::DataTOjsonString(const kit::Value& dict) {
    return CommonUtils::DataTOjsonString(dict);
}

}  // namespace client
