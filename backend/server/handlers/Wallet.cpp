/*
 * Keeps coins and experience per user in the "wallets" table and logs coin grants in
 * "coin_records". Reads fall back to the starting figures in "meta" without creating a row, while
 * writes first make sure the row exists and then change it in SQL. The level is never stored with
 * the wallet but worked out from the experience at each read.
 */
#include "backend/server/handlers/Wallet.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/DateFormat.h"

namespace backend {

namespace {

std::int64_t metaNumber(Store& store, const char* key) {
    auto v = store.db().one("SELECT value FROM meta WHERE key = ?", {key});
    return v ? v->integerValue() : 0;
}

// An existing row is left as it is, so this can run before every write without resetting a
// balance.
void ensureWallet(Store& store, const std::string& uid) {
    store.db().run("INSERT OR IGNORE INTO wallets(uid, coins, experience) VALUES(?, ?, ?)",
                   {uid, metaNumber(store, "starting_coins"), metaNumber(store, "starting_experience")});
}

}  // namespace

std::int64_t Wallet::levelOf(Store& store, std::int64_t experience) {
    auto levels = store.db().one("SELECT value FROM meta WHERE key = 'levels'");
    const kit::Value thresholds = levels ? Store::decode(levels->stringValue()) : kit::Value();
    std::int64_t level = 1;
    // The first threshold is never compared, as level 1 is the floor. The last threshold reached
    // wins, so the list must ascend: with [0, 100, 300], experience 150 passes 100 but not 300 and
    // gives level 2.
    for (std::size_t i = 1; thresholds.isArray() && i < thresholds.size(); ++i) {
        if (experience >= thresholds.at(i).integerValue()) level = std::int64_t(i + 1);
    }
    return level;
}

Figures Wallet::figures(Store& store, const std::string& uid) {
    Figures f;
    auto row = store.db().rows("SELECT coins, experience FROM wallets WHERE uid = ?", {uid});
    if (row.empty()) {
        f.coins = metaNumber(store, "starting_coins");
        f.experience = metaNumber(store, "starting_experience");
    } else {
        f.coins = row.front()[0].integerValue();
        f.experience = row.front()[1].integerValue();
    }
    f.level = levelOf(store, f.experience);
    return f;
}

bool Wallet::addCoins(Store& store, const std::string& uid, std::int64_t delta, const std::string& reason) {
    if (uid.empty()) return false;
    ensureWallet(store, uid);
    // Testing the balance inside the UPDATE makes check and change one step: 50 coins with delta
    // -80 match no row, so changes() is 0 and the spending is refused.
    if (!store.db().run("UPDATE wallets SET coins = coins + ? WHERE uid = ? AND coins + ? >= 0", {delta, uid, delta}) ||
        store.db().changes() != 1) {
        return false;
    }
    if (delta > 0) {
        // seq is numbered across all users, not per uid; coalesce starts an empty table at 1.
        store.db().run("INSERT INTO coin_records(uid, seq, action_desc, get_time, awards) "
                       "SELECT ?, coalesce(max(seq), 0) + 1, ?, ?, ? FROM coin_records",
                       {uid, reason, kit::DateFormat::format(kit::Clock::now(), "yyyy-MM-dd HH:mm:ss"), delta});
    }
    return true;
}

kit::Value Wallet::records(Store& store, const std::string& uid, std::int64_t from, std::int64_t count) {
    kit::Value out = kit::Value::array();
    // SQLite takes a negative LIMIT as no limit, so such counts must stop here.
    if (uid.empty() || from < 0 || count <= 0) return out;
    for (const auto& row : store.db().rows("SELECT action_desc, get_time, awards FROM coin_records WHERE uid = ? "
                                           "ORDER BY seq DESC LIMIT ? OFFSET ?",
                                           {uid, count, from})) {
        out.push(kit::Value{{"action_desc", row[0]}, {"get_time", row[1]}, {"awards", row[2]}});
    }
    return out;
}

void Wallet::addExperience(Store& store, const std::string& uid, std::int64_t delta) {
    if (uid.empty() || delta == 0) return;
    ensureWallet(store, uid);
    // Unlike coins, a loss too large is clamped, not refused: 20 with delta -50 becomes 0.
    store.db().run("UPDATE wallets SET experience = max(0, experience + ?) WHERE uid = ?", {delta, uid});
}

void Wallet::award(Store& store, const std::string& uid, const kit::Value& awards, const std::string& reason) {
    if (!awards.isDict()) return;
    const std::int64_t coins = awards["assets"].integerValue();
    // Awards only ever add; zero or negative amounts are ignored.
    if (coins > 0) addCoins(store, uid, coins, reason);
    addExperience(store, uid, std::max<std::int64_t>(0, awards["experiences"].integerValue()));
}

}  // namespace backend
