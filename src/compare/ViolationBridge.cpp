/*
 * Joins the violation page to the app: it gives the page's address, decides whether a calling page
 * is on the configured host, and turns the page's texts into checked values. serviceHostName feeds
 * both address functions, so the page that is opened and the host that is accepted come from one
 * setting. Orders and payments both pass through parseObject, which bounds the size first, and
 * come back as nullopt at the first value that fails.
 */
#include "src/compare/ViolationBridge.h"

#include <cstdint>
#include <limits>

#include "kit/foundation/Json.h"
#include "kit/foundation/Settings.h"

namespace client {
namespace {

constexpr const char* kOrderKeys[] = {"uid", "car_no", "idx", "contact_name", "contact_tel"};

std::string serviceHostName() {
    std::string host = kit::Settings::get("violation.host").stringValue();
    // The setting may carry a port; "host:80" becomes "host", so lookupPageUrl can append its own
    // port and isServicePage can compare names alone.
    if (auto colon = host.rfind(':'); colon != std::string::npos) host.resize(colon);
    return host;
}

std::optional<kit::Value> parseObject(std::string_view text) {
    // Measured before parsing: 16384 bytes still pass, 16385 are refused unparsed.
    if (text.size() > ViolationBridge::kMaxText) return std::nullopt;
    auto v = kit::json::parse(text);
    if (!v || !v->isDict()) return std::nullopt;
    return v;
}

bool present(const kit::Value& v) {
    if (v.isString()) return !v.stringValue().empty();
    // A number counts as present even when it is 0; lists, objects and missing values do not.
    return v.isInt() || v.isReal();
}

}  // namespace

std::string ViolationBridge::lookupPageUrl() {
    return "http://" + serviceHostName() + ":" + std::to_string(kPagePort) + "/carillegal.html";
}

bool ViolationBridge::isServicePage(const std::string& url) {
    std::string rest;
    if (url.rfind("http://", 0) == 0) rest = url.substr(7);
    else if (url.rfind("https://", 0) == 0) rest = url.substr(8);
    else return false;
    const std::size_t end = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, end);
    if (authority.find('@') != std::string::npos) return false;
    if (auto colon = authority.rfind(':'); colon != std::string::npos) authority.resize(colon);
    const std::string host = serviceHostName();
    // With no host configured, an address with an empty authority would otherwise compare equal.
    return !host.empty() && authority == host;
}

std::optional<kit::Value> ViolationBridge::readOrder(const std::string& text) {
    auto order = parseObject(text);
    if (!order) return std::nullopt;
    for (const char* key : kOrderKeys) {
        if (!present((*order)[key])) return std::nullopt;
    }
    return order;
}

std::optional<kit::WeChatPayRequest> ViolationBridge::readPayment(const std::string& text) {
    auto v = parseObject(text);
    if (!v) return std::nullopt;
    kit::WeChatPayRequest req;
    req.partnerId = v->get("partnerid").stringValue();
    req.prepayId = v->get("prepayid").stringValue();
    req.nonceStr = v->get("noncestr").stringValue();
    req.package = v->get("package").stringValue();
    req.sign = v->get("sign").stringValue();
    const std::int64_t stamp = v->get("timestamp").integerValue();
    for (const std::string* s : {&req.partnerId, &req.prepayId, &req.nonceStr, &req.package, &req.sign}) {
        if (s->empty()) return std::nullopt;
    }
    // Checked while still 64 bits wide, so the cast below cannot wrap; 2147483647 is the last
    // stamp accepted.
    if (stamp <= 0 || stamp > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    req.timeStamp = std::uint32_t(stamp);
    return req;
}

std::optional<kit::WeChatPayRequest> ViolationBridge::readPayment(const std::uint8_t* data, std::size_t size) {
    if (!data) return std::nullopt;
    return readPayment(std::string(reinterpret_cast<const char*>(data), size));
}

std::string ViolationBridge::redacted(const kit::Value& order) {
    // Masking works on a copy, so the caller's order keeps its real values for sending. Keys that
    // are absent stay absent in the log.
    kit::Value copy = order;
    for (const char* key : {"car_no", "contact_name", "contact_tel"}) {
        if (copy.has(key)) copy[key] = "***";
    }
    return kit::json::write(copy, false).value_or("");
}

std::string ViolationBridge::callback(bool handedOver) {
    // Whole texts: GCC 12 takes the string copies of a chain of + for out-of-bounds ones.
    return handedOver ? "weixinPayCallback(\"1\")" : "weixinPayCallback(\"0\")";
}

}  // namespace client
