/*
 * Stores and reads a user's sign-in row; both questions about today load it through of() and
 * compare its day with the start of the current day.
 */
#include "backend/server/handlers/SignInRecords.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/DateFormat.h"

namespace backend {

SignInRecord SignInRecords::of(Store& store, const std::string& uid) {
    auto rows = store.db().rows("SELECT day, keep FROM sign_ins WHERE uid = ?", {uid});
    // The default record's day of -1 is what streak() takes as never signed in.
    if (rows.empty()) return {};
    return SignInRecord{rows.front()[0].doubleValue(), rows.front()[1].integerValue()};
}

void SignInRecords::keep(Store& store, const std::string& uid, const SignInRecord& record) {
    store.db().run("INSERT OR REPLACE INTO sign_ins(uid, day, keep) VALUES(?, ?, ?)", {uid, record.day, record.keep});
}

bool SignInRecords::signedInToday(Store& store, const std::string& uid) {
    return !uid.empty() && of(store, uid).day == kit::DateFormat::startOfDay(kit::Clock::now());
}

std::optional<std::int64_t> SignInRecords::streak(Store& store, const std::string& uid) {
    const SignInRecord mine = of(store, uid);
    if (mine.day < 0) return std::nullopt;
    const double today = kit::DateFormat::startOfDay(kit::Clock::now());
    // today - 1 is one second before midnight, so its startOfDay is yesterday's even when that day
    // had 23 or 25 hours. A keep of 4 signed yesterday gives 4, two days ago 0.
    const bool alive = mine.day == today || mine.day == kit::DateFormat::startOfDay(today - 1);
    return alive ? mine.keep : 0;
}

}  // namespace backend
