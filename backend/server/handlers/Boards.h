#pragma once
// The forum's boards, kept for the run in the store under "boards" (seeded
// from "store/boards.json"): {"boards": {"<id>": {"tag", "members",
// "active", "cid" (car series of a car club, else 0),
// "cptid", "tptid", "notice", "managers": [{"uid", "nickname", "icon",
// "role" 1 head / 2 deputy}], "carClubFounderNumber" (clubs)}}, "follows":
// {"<uid>": [board ids]}, "cheers": {"<uid>": {"<board id>": day}}}.
// A board's "todayPostNum" is counted from its posts of the last day.
// A brand's board ("brand": its id) is named by the car catalogue, and a
// car club's board (the club's "ptid") by its club, which also holds its
// member count and its series; a club opened in the run has a board without
// a record of its own.
// A signed-in account's own roles come from its "post_tag_roles", the same
// record the moderator actions check.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend/server/Store.h"

namespace backend {

class Boards {
public:
    static kit::Value& doc(Store& store);
    // The board's record with its derived name, members and series; nothing
    // for a board the store does not know.
    static std::optional<kit::Value> board(Store& store, std::int64_t id);
    // The user's role on the board: 0 none, 1 head, 2 deputy.
    static std::int64_t role(Store& store, const std::string& uid, std::int64_t id);
    // The board's card as the caller sees it ("postTagUserInfo"); null for an unknown board.
    static kit::Value userInfo(Store& store, const std::string& uid, std::int64_t id);

    // Boards the user follows, in the order followed; empty for a visitor.
    static std::vector<std::int64_t> followed(Store& store, const std::string& uid);
    static bool follows(Store& store, const std::string& uid, std::int64_t id);
    // Follows (true) or unfollows; false when nothing changed.
    static bool setFollow(Store& store, const std::string& uid, std::int64_t id, bool follow);
};

}  // namespace backend
