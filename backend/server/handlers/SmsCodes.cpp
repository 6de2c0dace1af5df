/*
 * Keeps the last code per phone number: sent() stores it with used 0, use() spends it by setting
 * used to 1, and last() and all() read it in either state.
 */
#include "backend/server/handlers/SmsCodes.h"

#include "kit/foundation/Clock.h"

namespace backend {

void SmsCodes::sent(Store& store, const std::string& phone, const std::string& code) {
    store.db().run("INSERT OR REPLACE INTO sms_codes(phone, code, sent_at, used) VALUES(?, ?, ?, 0)",
                   {phone, code, kit::Clock::now()});
}

bool SmsCodes::use(Store& store, const std::string& phone) {
    if (phone.empty()) return false;
    const double now = kit::Clock::now();
    // Test and mark are one statement, so one code cannot be spent twice. A code sent at 1000
    // counts from 1000 up to, but not including, 1600.
    store.db().run("UPDATE sms_codes SET used = 1 WHERE phone = ? AND used = 0 AND sent_at <= ? AND sent_at > ?",
                   {phone, now, now - kLifetimeSeconds});
    return store.db().changes() == 1;
}

std::optional<std::string> SmsCodes::last(Store& store, const std::string& phone) {
    auto code = store.db().one("SELECT code FROM sms_codes WHERE phone = ?", {phone});
    if (!code) return std::nullopt;
    return code->stringValue();
}

kit::Value SmsCodes::all(Store& store) {
    kit::Value out = kit::Value::dict();
    for (const auto& row : store.db().rows("SELECT phone, code FROM sms_codes")) out[row[0].stringValue()] = row[1];
    return out;
}

}  // namespace backend
