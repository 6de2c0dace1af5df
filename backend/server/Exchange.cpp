#include "backend/server/Exchange.h"

#include "kit/foundation/Json.h"
#include "kit/foundation/Text.h"

namespace backend {

namespace {

std::string firstValue(const std::vector<std::pair<std::string, std::string>>& list, const std::string& name,
                       bool caseBlind) {
    for (const auto& [k, v] : list) {
        if (caseBlind ? kit::text::toLower(k) == kit::text::toLower(name) : k == name) return v;
    }
    return {};
}

}  // namespace

std::optional<std::int64_t> ReceivedRequest::opType() const {
    const kit::Value& v = data["op_type"];
    if (v.isNumber()) return v.integerValue();
    if (!v.isString()) return std::nullopt;
    const std::string& s = v.str();
    std::size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
    if (i == s.size()) return std::nullopt;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
    }
    return kit::leadingInteger(s);
}

std::string HttpCall::queryValue(const std::string& name) const { return firstValue(query, name, false); }
std::string HttpCall::formValue(const std::string& name) const { return firstValue(form, name, false); }
std::string HttpCall::header(const std::string& name) const { return firstValue(headers, name, true); }

HttpReply HttpReply::json(const kit::Value& v, int status) {
    HttpReply r;
    r.status = status;
    r.contentType = "application/json; charset=utf-8";
    r.body = kit::json::write(v, false).value_or("null");
    return r;
}

HttpReply HttpReply::text(std::string body, int status) {
    HttpReply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

}  // namespace backend
