/*
 * Turns the form body of a service post into a ReceivedRequest and records why it may not be
 * served. The fields are copied out first, then the service's key and signature are checked, and
 * only then is the signed text parsed and its header looked at. The first failed check sets
 * r.rejection and ends the work.
 */
#include "backend/server/ServiceRequest.h"

#include <utility>

#include "backend/server/LimitedJson.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/Json.h"

namespace backend {

namespace {

// Keys of the default header that every client request carries, all texts.
// "uid" is "visit" before sign-in, never empty.
constexpr const char* kHeaderTexts[] = {"uid", "app", "pversion", "cversion", "requesttime"};

bool headerWellFormed(const kit::Value& phead) {
    if (!phead.isDict()) return false;
    for (const char* key : kHeaderTexts) {
        if (!phead[key].isString()) return false;
    }
    if (phead["uid"].str().empty()) return false;
    // The header is flat: texts and numbers only.
    for (const auto& [key, value] : phead.dict_()) {
        // A number passes for an extra key, but the five texts above must be strings: a numeric
        // requesttime is already refused by then.
        if (!value.isString() && !value.isNumber()) return false;
    }
    return true;
}

}  // namespace

std::vector<ServiceKey> serviceKeys(const kit::Value& settings) {
    std::vector<ServiceKey> keys;
    // Table order is kept, since serviceIndex counts positions in it.
    for (const auto& s : settings["backend"]["services"].arr()) {
        keys.push_back({s["prefix"].stringValue(), s["salt"].stringValue(), s["pkey"].stringValue()});
    }
    return keys;
}

void takeServiceFields(ReceivedRequest& r, const FormPairs& form) {
    // Only the five service names matter, so whether one came before is
    // five flags rather than a search of every name so far.
    struct Field {
        const char* name;
        std::string ReceivedRequest::*target;
        bool taken;
    };
    Field fields[] = {{"data", &ReceivedRequest::dataText, false},
                      {"sign", &ReceivedRequest::sign, false},
                      {"pkey", &ReceivedRequest::pkey, false},
                      {"handle", &ReceivedRequest::handle, false},
                      {"shandle", &ReceivedRequest::shandle, false}};
    r.fieldOrder.reserve(r.fieldOrder.size() + form.size());
    for (const auto& [k, v] : form) {
        r.fieldOrder.push_back(k);
        for (Field& f : fields) {
            if (k != f.name) continue;
            // The flag, not an empty target, marks a name as seen: with "data=&data=x" the first,
            // empty value stands.
            if (!f.taken) r.*f.target = v;
            f.taken = true;
            break;
        }
    }
}

void checkServiceRequest(const ServiceKey& key, ReceivedRequest& r) {
    r.pkeyValid = r.pkey == key.pkey;
    if (!r.pkeyValid) {
        r.rejection = "pkey error";
        return;
    }
    // The salt stands on both sides of the text, and the digest covers dataText as it came out of
    // the form, so nothing may reformat it before this line.
    r.signValid = r.sign == kit::digest::md5Hex(key.salt + r.dataText + key.salt);
    if (!r.signValid) {
        r.rejection = "sign error";
        return;
    }
    if (!jsonDepthWithin(r.dataText)) {
        r.rejection = "data too deep";
        return;
    }
    auto v = kit::json::parse(r.dataText);
    if (!v || !v->isDict()) {
        r.rejection = "data error";
        return;
    }
    r.data = std::move(*v);
    r.dataParsed = true;
    // A bad header still leaves data and dataParsed set, so dataParsed alone does not mean the
    // request may be served.
    if (!headerWellFormed(std::as_const(r.data)["phead"])) r.rejection = "phead error";
}

ReceivedRequest parseServiceRequest(std::string_view body, const kit::Value& settings, int serviceIndex) {
    ReceivedRequest r;
    r.serviceIndex = serviceIndex;
    // Done before the index is checked, so a "no service" request still carries its fields.
    takeServiceFields(r, parseUrlEncoded(body));
    auto keys = serviceKeys(settings);
    if (serviceIndex < 0 || std::size_t(serviceIndex) >= keys.size()) {
        r.rejection = "no service";
        return r;
    }
    r.prefix = keys[std::size_t(serviceIndex)].prefix;
    checkServiceRequest(keys[std::size_t(serviceIndex)], r);
    return r;
}

}  // namespace backend
