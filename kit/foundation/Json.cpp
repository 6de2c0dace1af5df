/*
 * Runs a fresh JsonReader or JsonWriter per call and keeps error text per thread. A successful
 * parse clears that text; a successful write leaves it as it was.
 */
#include "kit/foundation/Json.h"

#include "kit/foundation/JsonReader.h"
#include "kit/foundation/JsonWriter.h"

namespace kit::json {

namespace {

thread_local std::string tError;

}  // namespace

std::optional<Value> parse(std::string_view text) {
    JsonReader reader(text);
    auto v = reader.read();
    tError = reader.error();
    return v;
}

std::optional<std::string> write(const Value& v, bool pretty) {
    JsonWriter writer(pretty);
    auto text = writer.write(v);
    if (!text) tError = writer.error();
    return text;
}

std::string lastError() { return tError; }

}  // namespace kit::json
