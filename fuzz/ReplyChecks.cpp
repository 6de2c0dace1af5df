#include "fuzz/ReplyChecks.h"

#include <utility>

#include "fuzz/FuzzEnvironment.h"
#include "kit/foundation/Json.h"
#include "src/net/CommonUtils.h"

namespace fuzzsupport {

void checkReplyText(std::string_view text) {
    auto reply = kit::json::parse(text);
    if (!reply) {
        check(!kit::json::lastError().empty(), "a failed parse leaves an error text");
        return;
    }
    // The transport reads the status the way every request class does.
    (void)std::as_const(*reply)["status"].intValue();
    (void)std::as_const(*reply)["result"]["status"].stringValue();

    kit::Value cleaned = *reply;
    client::CommonUtils::convertNullData(cleaned);
    if (cleaned.isDict()) {
        check(cleaned.size() == reply->size(), "cleaning keeps every key");
        for (const auto& [key, value] : cleaned.dict_()) check(!value.isNull(), "cleaning leaves no null on top");
    } else {
        check(cleaned == *reply, "cleaning leaves a non-dictionary alone");
    }

    // Whatever was read can be written and reads back the same, in both layouts.
    for (bool pretty : {false, true}) {
        auto written = kit::json::write(*reply, pretty);
        check(written.has_value(), "a parsed reply can be written");
        auto again = kit::json::parse(*written);
        check(again.has_value(), "written JSON parses");
        check(*again == *reply, "written JSON reads back equal");
    }
}

}  // namespace fuzzsupport
