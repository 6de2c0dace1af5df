#pragma once
// Checking and decoding one request to a service, without a socket: the
// server runs it on every service post, and a fuzz target can run it on any
// bytes.  The order is the real service's: the key, then the signature over
// the exact bytes of "data", and only a signed "data" is parsed (with the
// nesting bound of LimitedJson.h) and its default header ("phead") checked.

#include <string>
#include <string_view>
#include <vector>

#include "backend/server/Exchange.h"
#include "backend/server/UrlEncoded.h"
#include "kit/foundation/Value.h"

namespace backend {

// What a service signs and checks with, from the settings' "backend"."services".
struct ServiceKey {
    std::string prefix;
    std::string salt;
    std::string pkey;
};

std::vector<ServiceKey> serviceKeys(const kit::Value& settings);

// Copies the service fields ("data", "sign", "pkey", "handle", "shandle") of
// a form into r; the first of a repeated name counts.  Every name goes to
// r.fieldOrder in the order received.
void takeServiceFields(ReceivedRequest& r, const FormPairs& form);

// Sets r.pkeyValid, r.signValid, r.data, r.dataParsed and r.rejection
// ("pkey error", "sign error", "data too deep", "data error", "phead error";
// empty when the request may be served).
void checkServiceRequest(const ServiceKey& key, ReceivedRequest& r);

// The whole check of a URL-encoded form body sent to the service at
// serviceIndex of the settings' table (r.rejection "no service" when there
// is no such entry).  Total on any input: never throws, never recurses past
// the nesting bound.
ReceivedRequest parseServiceRequest(std::string_view body, const kit::Value& settings, int serviceIndex = 0);

}  // namespace backend
