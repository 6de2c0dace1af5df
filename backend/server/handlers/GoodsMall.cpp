// The goods mall of the growth service ("experiences_scores"), kept for the
// run in the store under "goods_mall" (seeded from "store/goods_mall.json"):
//   function 8 (no op_type)  a page of the mall: module 0 asks for page 1 with
//                            the activity offers, the goods of page 1 and the
//                            banners; module 2 for a later page of goods
//                            ("perPage" a page), then empty pages;
//   function 9               one goods' details ("goods");
//   function 10              an exchange: top-level status 1 (coins and places
//                            taken, a record written), 0 (too few coins),
//                            -1 (too few places left) or 2 (refused: a
//                            visitor, no such goods, a count or address that
//                            will not do, a blank consignee, phone or address);
//   function 11              the user's exchange records, newest first;
//   function 12              the user's saved shipping addresses.
// Each user's records and addresses start from "seedUsers" when listed
// there, else empty; coins are the user's one balance (Wallet.h).  An exchange that sends
// "isSendInfoUpdate" 1 saves the address it carries.  Visitors see the
// goods and have no coins; they exchange nothing.

#include <chrono>
#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

#include "backend/server/Registry.h"
#include "backend/server/TextField.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/Wallet.h"

namespace backend {
namespace {

constexpr const char* kMallService = "experiences_scores";
constexpr std::size_t kMallRowsPerPage = 15;
constexpr std::int64_t kMostAtOnce = 99;
// What an address may hold, in bytes of UTF-8; the client's form allows less.
constexpr std::size_t kLongestAddressField = 2048;

std::string todayText() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

struct Mall {
    ServiceCall& call;
    std::string uid;

    bool visitor() const { return uid.empty() || uid == "visit"; }

    kit::Value& state() {
        kit::Value& s = call.store.at("goods_mall");
        if (!s.isDict()) s = kit::Value::dict();
        return s;
    }

    kit::Value& user() {
        kit::Value& users = state()["users"];
        if (!users.isDict()) users = kit::Value::dict();
        kit::Value& u = users[uid];
        if (!u.isDict()) {
            const kit::Value& seed = std::as_const(state())["seedUsers"][uid];
            u = seed.isDict() ? seed : kit::Value::dict();
            // Coins are the user's one balance, kept in the wallets.
            u.erase("coins");
            if (!u["records"].isArray()) u["records"] = kit::Value::array();
            if (!u["addresses"].isArray()) u["addresses"] = kit::Value::array();
        }
        return u;
    }

    // The goods or offer with this id, wherever it is listed.
    kit::Value* goods(std::int64_t id) {
        for (const char* list : {"goods", "offers"}) {
            kit::Value& all = state()[list];
            for (std::size_t i = 0; all.isArray() && i < all.size(); ++i) {
                if (all.at(i)["id"].integerValue() == id) return &all.at(i);
            }
        }
        return nullptr;
    }

    // A goods' own name: the title of a grid goods, the name of an offer
    // (whose title is the offer's headline).
    static const kit::Value& nameOf(const kit::Value& g) { return g.has("deadline") ? g["name"] : g["title"]; }

    static kit::Value cell(const kit::Value& g) {
        return kit::Value{{"id", g["id"]},     {"pic", g["pic"]},           {"title", g["title"]},
                          {"name", g["name"]}, {"hasScript", g["hasScript"]}, {"needAssets", g["needAssets"]}};
    }
    static kit::Value offer(const kit::Value& g) {
        return kit::Value{{"id", g["id"]},     {"title", g["title"]}, {"deadline", g["deadline"]},
                          {"name", g["name"]}, {"rest", g["rest"]},   {"needAssets", g["needAssets"]},
                          {"pic", g["pic"]}};
    }

    kit::Value page(std::int64_t module, std::int64_t pageid) {
        kit::Value modules = kit::Value::array();
        const kit::Value& all = std::as_const(state())["goods"];
        const std::int64_t perPage = std::max<std::int64_t>(1, std::as_const(state())["perPage"].integerValue());
        const std::int64_t page = module == 0 ? 1 : pageid;
        if (module == 0) {
            kit::Value offers = kit::Value::array();
            for (const kit::Value& g : std::as_const(state())["offers"].arr()) offers.push(offer(g));
            modules.push(kit::Value{{"layout", 1}, {"goods", std::move(offers)}});
        }
        kit::Value cells = kit::Value::array();
        if (page >= 1 && all.isArray() && std::uint64_t(page - 1) < all.size() / std::uint64_t(perPage) + 1) {
            const std::size_t from = std::size_t(page - 1) * std::size_t(perPage);
            for (std::size_t i = from; i < all.size() && i < from + std::size_t(perPage); ++i) cells.push(cell(all.at(i)));
        }
        if (!cells.empty() || module == 0) modules.push(kit::Value{{"layout", 2}, {"goods", std::move(cells)}});
        if (module == 0) modules.push(kit::Value{{"layout", 3}, {"banners", std::as_const(state())["banners"]}});
        kit::Value reply = AccountTable::reply(1, "");
        kit::Value buyInfo = kit::Value::dict();
        buyInfo["assets"] = visitor() ? kit::Value() : kit::Value(Wallet::figures(call.store, uid).coins);
        buyInfo["exRecord"] = visitor() ? kit::Value() : kit::Value(std::int64_t(user()["records"].size()));
        reply["buyInfo"] = std::move(buyInfo);
        reply["modules"] = std::move(modules);
        return reply;
    }

    kit::Value details(std::int64_t id) {
        kit::Value reply = AccountTable::reply(1, "");
        const kit::Value* g = goods(id);
        if (!g) return AccountTable::reply(2, "商品不存在");
        reply["goods"] = kit::Value{{"id", (*g)["id"]},         {"name", nameOf(*g)},
                                    {"picOriginal", (*g)["picOriginal"]}, {"detail", (*g)["detail"]},
                                    {"rest", (*g)["rest"]},     {"price", (*g)["price"]},
                                    {"needAssets", (*g)["needAssets"]}};
        return reply;
    }

    static bool plausibleField(const kit::Value& v) {
        return v.isString() && !v.str().empty() && v.str().size() <= kLongestAddressField;
    }

    kit::Value exchange(const kit::Value& data) {
        if (visitor()) return AccountTable::reply(2, "请先登录");
        kit::Value* g = goods(data["goods_id"].integerValue());
        if (!g) return AccountTable::reply(2, "商品不存在");
        const std::int64_t num = data["num"].integerValue();
        if (num < 1 || num > kMostAtOnce) return AccountTable::reply(2, "兑换数量不正确");
        const kit::Value& sendInfo = data["sendInfo"];
        if (!plausibleField(sendInfo["consignee"]) || !plausibleField(sendInfo["phone"]) ||
            !plausibleField(sendInfo["address"])) {
            return AccountTable::reply(2, "收货地址不完整");
        }
        const std::int64_t rest = (*g)["rest"].integerValue();
        if (rest < num) return AccountTable::reply(-1, "商品库存不足");
        std::int64_t cost = 0;
        kit::Value& u = user();
        if (__builtin_mul_overflow((*g)["needAssets"].integerValue(), num, &cost) || cost < 0 ||
            !Wallet::addCoins(call.store, uid, -cost)) {
            return AccountTable::reply(0, "托凡币不足");
        }
        (*g)["rest"] = rest - num;
        kit::Value record{{"name", nameOf(*g)},
                          {"pic", (*g)["pic"]},
                          {"needAssets", (*g)["needAssets"]},
                          {"exDate", todayText()},
                          {"num", num},
                          {"consignee", sendInfo["consignee"]},
                          {"phone", sendInfo["phone"]},
                          {"address", sendInfo["address"]}};
        kit::Value records = kit::Value::array({std::move(record)});
        for (const kit::Value& r : std::as_const(u)["records"].arr()) records.push(r);
        u["records"] = std::move(records);
        if (data["isSendInfoUpdate"].integerValue() == 1) {
            kit::Value& next = state()["nextAddressId"];
            const std::int64_t id = std::max<std::int64_t>(1, next.integerValue());
            next = id + 1;
            u["addresses"].push(kit::Value{{"id", id},
                                           {"consignee", sendInfo["consignee"]},
                                           {"phone", sendInfo["phone"]},
                                           {"address", sendInfo["address"]}});
        }
        return AccountTable::reply(1, "兑换成功");
    }

    kit::Value records(std::int64_t page) {
        kit::Value out = kit::Value::array();
        if (!visitor() && page >= 1) {
            const kit::Value& all = std::as_const(user())["records"];
            const std::size_t from = std::size_t(page - 1) * kMallRowsPerPage;
            for (std::size_t i = from; i < all.size() && i < from + kMallRowsPerPage; ++i) {
                const kit::Value& r = all.at(i);
                out.push(kit::Value{{"name", r["name"]},
                                    {"pic", r["pic"]},
                                    {"needAssets", r["needAssets"]},
                                    {"exDate", r["exDate"]},
                                    {"num", r["num"]}});
            }
        }
        kit::Value reply = AccountTable::reply(1, "");
        reply["exRecords"] = std::move(out);
        return reply;
    }

    kit::Value addresses(std::int64_t page) {
        kit::Value out = kit::Value::array();
        if (!visitor() && page == 1) out = std::as_const(user())["addresses"];
        kit::Value reply = AccountTable::reply(1, "");
        reply["sendInfos"] = std::move(out);
        return reply;
    }
};

Mall mallOf(ServiceCall& call) { return Mall{call, AccountTable::requestUid(call.request)}; }

kit::Value mallPage(ServiceCall& call) {
    // Function 8 with an op_type is the achievements' (their own handlers and fixtures).
    if (call.request.opType()) return call.fixture ? *call.fixture : AccountTable::reply(0, "不支持的操作");
    const kit::Value& data = call.request.data;
    return mallOf(call).page(data["module_id"].integerValue(), data["pageid"].integerValue());
}

const HandlerRegistration mallPageHandler(kMallService, 8, std::nullopt, mallPage);
const HandlerRegistration goodsHandler(kMallService, 9, std::nullopt, [](ServiceCall& call) {
    return mallOf(call).details(call.request.data["goods_id"].integerValue());
});
// Where the goods go, as the person wrote it: one line each, never blank.
constexpr std::size_t kLongestConsignee = 64;
constexpr std::size_t kLongestMallPhone = 32;
constexpr std::size_t kLongestMallAddress = 512;
const TextRules shippingTexts{
    {{"sendInfo.consignee", "收货人", kit::WrittenText::Lines::One, kLongestConsignee},
     {"sendInfo.phone", "手机号", kit::WrittenText::Lines::One, kLongestMallPhone},
     {"sendInfo.address", "收货地址", kit::WrittenText::Lines::One, kLongestMallAddress}},
    [](const std::string& message) { return AccountTable::reply(2, message); }};
const HandlerRegistration exchangeHandler(kMallService, 10, std::nullopt, shippingTexts,
                                          [](ServiceCall& call) { return mallOf(call).exchange(call.request.data); });
const HandlerRegistration recordsHandler(kMallService, 11, std::nullopt, [](ServiceCall& call) {
    return mallOf(call).records(call.request.data["pageid"].integerValue());
});
const HandlerRegistration addressesHandler(kMallService, 12, std::nullopt, [](ServiceCall& call) {
    return mallOf(call).addresses(call.request.data["pageid"].integerValue());
});

}  // namespace
}  // namespace backend
