/*
 * Looks up fields of received requests, estimates the memory their log entries hold, and builds
 * plain replies. The size functions add up text lengths through shared helpers and leave out most
 * fixed-size members, so the results are estimates for bounding a log, not exact allocations.
 */
#include "backend/server/Exchange.h"

#include <algorithm>

#include "kit/foundation/Json.h"
#include "kit/foundation/Text.h"

namespace backend {

namespace {

// A missing name and an empty value both give an empty string; callers cannot tell them apart.
std::string firstValue(const std::vector<std::pair<std::string, std::string>>& list, const std::string& name,
                       bool caseBlind) {
    for (const auto& [k, v] : list) {
        if (caseBlind ? kit::text::toLower(k) == kit::text::toLower(name) : k == name) return v;
    }
    return {};
}

std::size_t pairBytes(const std::vector<std::pair<std::string, std::string>>& list) {
    std::size_t n = 0;
    for (const auto& [k, v] : list) n += k.size() + v.size();
    return n;
}

std::size_t fileBytes(const std::optional<FilePart>& f) {
    return f ? f->name.size() + f->fileName.size() + f->contentType.size() + f->bytes.size() : 0;
}

// What "data" parsed into holds beside its text: a value for each element
// and key (counted by the punctuation that opens them, an upper bound) and
// the texts again.
std::size_t parsedBytes(const std::string& text) {
    // Punctuation inside quoted strings is counted too, which can only raise the bound.
    const auto elements = static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return c == ',' || c == ':' || c == '[' || c == '{'; }));
    // The extra one covers the outermost value: {"a":[1,2]} has four marks, so five values are
    // charged (dict, key, array, 1 and 2) plus its 11 bytes of text.
    return text.size() + (elements + 1) * (sizeof(kit::Value) + 32);
}

}  // namespace

std::size_t recordedBytes(const ReceivedRequest& r) {
    std::size_t n = r.dataText.size() + (r.dataParsed ? parsedBytes(r.dataText) : 0) + fileBytes(r.file);
    for (const std::string* s : {&r.prefix, &r.rd, &r.handle, &r.shandle, &r.pkey, &r.sign, &r.rejection}) {
        n += s->size();
    }
    for (const auto& name : r.fieldOrder) n += sizeof(name) + name.size();
    return n;
}

std::size_t recordedBytes(const HttpCall& c) {
    return c.method.size() + c.path.size() + pairBytes(c.query) + pairBytes(c.headers) + c.body.size() +
           pairBytes(c.form) + fileBytes(c.file);
}

// Accepts a number, or a string made wholly of digits after an optional minus: "12" and "-3" pass,
// while "", "-", "+5" and "12a" give nullopt. The whole string is checked first because
// leadingInteger is meant for a prefix.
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

// A value that cannot be written is sent as "null", still with the given status.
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
