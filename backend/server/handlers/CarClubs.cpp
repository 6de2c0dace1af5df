// Car clubs (community function 32).  op_type 1: the clubs of the brand in
// "id", open and to be opened.  op_type 2: the signed-in caller cheers for
// the club of the series in "id", once per club; the cheer that reaches
// "max" opens the club and gives it a board.  The cheer's answer is the
// top-level "status" (1 taken) and "message".
#include "backend/server/handlers/CarClubs.h"

#include <string>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"

namespace backend {
namespace {

// Boards of clubs opened during the run get ids from here on.
constexpr std::int64_t kOpenedClubBoards = 90000;

kit::Value& clubList(Store& store) { return store.at("car_clubs")["clubs"]; }

kit::Value* findClub(Store& store, std::int64_t seriesId) {
    for (kit::Value& club : clubList(store).arr()) {
        if (club["id"].integerValue() == seriesId) return &club;
    }
    return nullptr;
}

kit::Value clubsOfBrand(ServiceCall& call) {
    const std::int64_t brand = call.request.data["id"].integerValue();
    kit::Value clubs = kit::Value::array();
    for (const kit::Value& club : clubList(call.store).arr()) {
        if (club["bid"].integerValue() == brand) clubs.push(club);
    }
    return {{"result", {{"status", 1}, {"reason", ""}}}, {"carClubs", std::move(clubs)}};
}

kit::Value cheerAnswer(int status, const char* message) {
    return {{"result", {{"status", 1}, {"reason", ""}}}, {"status", status}, {"message", message}};
}

kit::Value cheerClub(ServiceCall& call) {
    const std::string uid = AccountTable::signedInUid(call.request);
    if (uid.empty()) return cheerAnswer(0, "请先登录");
    kit::Value* club = findClub(call.store, call.request.data["id"].integerValue());
    if (!club) return cheerAnswer(0, "该车系还没有车友会");
    if ((*club)["status"].integerValue() == 1) return cheerAnswer(0, "该车友会已开通");
    kit::Value& cheers = call.store.at("car_club_cheers")[std::to_string((*club)["id"].integerValue())];
    if (!cheers.isArray()) cheers = kit::Value::array();
    for (const kit::Value& who : cheers.arr()) {
        if (who.stringValue() == uid) return cheerAnswer(0, "您已经助力过该车友会了");
    }
    cheers.push(uid);
    const std::int64_t number = (*club)["number"].integerValue() + 1;
    (*club)["number"] = number;
    if (number >= (*club)["max"].integerValue()) {
        (*club)["status"] = 1;
        if ((*club)["ptid"].integerValue() == 0) (*club)["ptid"] = kOpenedClubBoards + (*club)["id"].integerValue();
    }
    return cheerAnswer(1, "助力成功");
}

const HandlerRegistration carClubsOfBrand("QA_platform", 32, 1, clubsOfBrand);
const HandlerRegistration carClubCheer("QA_platform", 32, 2, cheerClub);

}  // namespace

std::optional<kit::Value> clubOfSeries(Store& store, std::int64_t seriesId) {
    if (const kit::Value* club = findClub(store, seriesId)) return *club;
    return std::nullopt;
}

std::optional<kit::Value> clubOfBoard(Store& store, std::int64_t boardId) {
    if (boardId <= 0) return std::nullopt;
    for (const kit::Value& club : store.read("car_clubs")["clubs"].arr()) {
        if (club["ptid"].integerValue() == boardId) return club;
    }
    return std::nullopt;
}

}  // namespace backend
