// A service post as the stand-in back end receives it.  Random bytes rarely
// get past the signature, so the input is used several ways: as the whole
// form body, as a "data" field that is signed the way a client signs it (so
// the nesting bound, the parse and the default-header check are reached), as
// text for the bounded JSON reader directly, and as a multipart body (its
// first line the Content-Type, the rest the body).

#include <cstddef>
#include <cstdint>
#include <string>

#include "backend/server/BackendServer.h"
#include "backend/server/LimitedJson.h"
#include "backend/server/MultipartForm.h"
#include "backend/server/ServiceRequest.h"
#include "backend/server/UrlEncoded.h"
#include "fuzz/FuzzEnvironment.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/Text.h"

namespace {

const kit::Value& settings() {
    static const kit::Value loaded = [] {
        auto text = kit::file::read(backend::BackendServer::defaultSettingsFile());
        auto parsed = text ? kit::json::parse(*text) : std::nullopt;
        if (!parsed) fuzzsupport::fail("stand-in settings unreadable");
        return *parsed;
    }();
    return loaded;
}

std::string signedForm(std::string_view data) {
    const backend::ServiceKey key = backend::serviceKeys(settings()).at(0);
    const std::string sign = kit::digest::md5Hex(key.salt + std::string(data) + key.salt);
    return "data=" + kit::text::urlEncode(data) + "&sign=" + sign + "&pkey=" + kit::text::urlEncode(key.pkey) +
           "&handle=1&shandle=1";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzzsupport::bytesOf(data, size);

    const backend::ReceivedRequest whole = backend::parseServiceRequest(bytes, settings());
    fuzzsupport::check(!whole.dataParsed || whole.signValid, "data parsed without a valid signature");

    const backend::ReceivedRequest signedOne = backend::parseServiceRequest(signedForm(bytes), settings());
    fuzzsupport::check(signedOne.pkeyValid && signedOne.signValid, "a correctly signed post was refused its signature");
    const bool within = backend::jsonDepthWithin(bytes);
    fuzzsupport::check(!signedOne.dataParsed || within, "data deeper than the bound was parsed");

    const auto limited = backend::parseLimitedJson(bytes);
    fuzzsupport::check(!limited || within, "the bounded reader accepted deep text");

    fuzzsupport::check(whole.fieldOrder.size() == backend::urlEncodedFieldCount(bytes),
                       "the field count differs from the fields read");

    const std::size_t newline = bytes.find('\n');
    const std::string_view type = bytes.substr(0, newline);
    const std::string_view body = newline == std::string_view::npos ? std::string_view() : bytes.substr(newline + 1);
    constexpr std::size_t kMaxParts = 8;
    const backend::MultipartForm form = backend::parseMultipart(type, body, kMaxParts);
    fuzzsupport::check(form.parts.size() <= kMaxParts, "more parts than the bound");
    std::size_t contentBytes = 0;
    for (const auto& part : form.parts) contentBytes += part.content.size();
    fuzzsupport::check(contentBytes <= body.size(), "parts hold more than the body");
    fuzzsupport::check(form.outcome == backend::MultipartForm::Outcome::Read || form.parts.empty(),
                       "parts given with a refusal");
    return 0;
}
