/*
 * Turns one entry of a role's holder list into plain text fields, leaving them all empty when the
 * entry is not a dictionary.
 */
#include "src/forum/PlateManager.h"

namespace client {

namespace {

// An id sent as 42 or as "42" gives the same text, so ids can be compared as strings.
std::string managerText(const kit::Value& v) { return v.isString() || v.isNumber() ? v.stringValue() : std::string(); }

}  // namespace

std::shared_ptr<PlateManager> PlateManager::initWithData(const kit::Value& data) {
    auto manager = std::make_shared<PlateManager>();
    if (!data.isDict()) return manager;
    manager->uid = managerText(data.get("uid"));
    manager->nickname = managerText(data.get("nickname"));
    manager->iconAddress = managerText(data.get("icon"));
    return manager;
}

}  // namespace client
