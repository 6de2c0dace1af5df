// The user's news channels (news function 3).  op_type 1 answers
// "chosen_tags" (the user's channels in order) and "tags" (the others) from
// the catalogue of the fixture (3-op1.json: its two lists together); op_type
// 2 stores "tag_ids" (the modifiable channels in order) for the sender's
// "phead" uid, kept for the run in the store under "news_channels".  The
// fixed channels always come first.  Visitors read the fixture's lists.
#include <set>
#include <string>

#include "backend/server/Registry.h"

namespace backend {
namespace {

kit::Value readChannels(ServiceCall& call) {
    if (!call.fixture) return {{"result", {{"status", 0}, {"reason", "no channels"}}}};
    kit::Value reply = *call.fixture;
    const std::string uid = call.request.data["phead"]["uid"].stringValue();
    const kit::Value& saved = call.store.at("news_channels")[uid];
    if (uid.empty() || !saved.isArray()) return reply;
    kit::Value catalogue = kit::Value::array();
    for (const char* list : {"chosen_tags", "tags"}) {
        for (const kit::Value& c : reply[list].arr()) catalogue.push(c);
    }
    kit::Value chosen = kit::Value::array(), others = kit::Value::array();
    std::set<std::int64_t> taken;
    for (const kit::Value& c : catalogue.arr()) {
        if (c["isDefault"].integerValue() == 1 && taken.insert(c["id"].integerValue()).second) chosen.push(c);
    }
    for (const kit::Value& id : saved.arr()) {
        for (const kit::Value& c : catalogue.arr()) {
            if (c["id"].integerValue() == id.integerValue() && taken.insert(id.integerValue()).second) chosen.push(c);
        }
    }
    for (const kit::Value& c : catalogue.arr()) {
        if (!taken.count(c["id"].integerValue())) others.push(c);
    }
    reply["chosen_tags"] = chosen;
    reply["tags"] = others;
    return reply;
}

kit::Value saveChannels(ServiceCall& call) {
    const kit::Value& data = call.request.data;
    const std::string uid = data["phead"]["uid"].stringValue();
    if (uid.empty() || !data["tag_ids"].isArray()) {
        return {{"result", {{"status", 0}, {"reason", "请先登录"}}}, {"status", 0}};
    }
    kit::Value ids = kit::Value::array();
    for (const kit::Value& id : data["tag_ids"].arr()) ids.push(id.integerValue());
    call.store.at("news_channels")[uid] = ids;
    return {{"result", {{"status", 1}, {"reason", ""}}}, {"status", 1}};
}

const HandlerRegistration channelsRead("vantrel_news", 3, 1, readChannels);
const HandlerRegistration channelsSave("vantrel_news", 3, 2, saveChannels);

}  // namespace
}  // namespace backend
