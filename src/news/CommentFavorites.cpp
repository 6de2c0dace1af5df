/*
 * Merges newly liked floors into the list stored for an article and gives that list back.
 * addCommentFavorites makes sure the file exists, reads the article's floors, appends the numbers
 * not yet there and hands the full list to insertCommentFavoritesWithArticleID, which replaces the
 * entry. That order matters, because inserting does not create a missing file.
 */
#include "src/news/CommentFavorites.h"

#include <utility>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"

namespace client {

namespace {

std::string likedFloorsPath() { return kit::Sandbox::documentPath(CommentFavorites::kFile); }

bool holdsFloor(const kit::Value& floors, std::int64_t floor) {
    for (const kit::Value& f : floors.arr()) {
        if (f.isNumber() && f.integerValue() == floor) return true;
    }
    return false;
}

}  // namespace

bool CommentFavorites::getCommentFavoritesPlistExist() {
    if (kit::file::exists(likedFloorsPath())) return true;
    return kit::plist::writeFile(likedFloorsPath(), kit::Value::dict());
}

void CommentFavorites::insertCommentFavoritesWithArticleID(const std::string& aid, const kit::Value& floorNumArr) {
    if (!floorNumArr.isArray()) return;
    auto all = kit::plist::readForChange(likedFloorsPath(), kit::Value::dict());
    if (!all) return;
    (*all)[aid] = floorNumArr;
    kit::plist::writeFile(likedFloorsPath(), std::move(*all));
}

kit::Value CommentFavorites::getCommentFavoritesWithAid(const std::string& aid) {
    auto all = kit::plist::readShared(likedFloorsPath());
    if (!all || !all->isDict() || all->empty()) return kit::Value::array();
    const kit::Value& floors = (*all)[aid];
    if (!floors.isArray()) return kit::Value::array();
    // One number among the entries is enough for the whole array to be returned, so it may hold
    // other values too; holdsFloor steps over those.
    for (const kit::Value& f : floors.arr()) {
        if (f.isNumber()) return floors;
    }
    return kit::Value::array();
}

bool CommentFavorites::removeCommentFavorites() { return kit::file::remove(likedFloorsPath()); }

void CommentFavorites::addCommentFavorites(const std::string& aid, const kit::Value& floorNums) {
    if (!floorNums.isArray() || !getCommentFavoritesPlistExist()) return;
    kit::Value floors = getCommentFavoritesWithAid(aid);
    // Each floor is checked against the growing list, so repeats within the input drop out too:
    // stored 3, 5 with 5, 7, 7 given becomes 3, 5, 7.
    for (const kit::Value& f : floorNums.arr()) {
        if (f.isNumber() && !holdsFloor(floors, f.integerValue())) floors.push(f.integerValue());
    }
    insertCommentFavoritesWithArticleID(aid, floors);
}

}  // namespace client
