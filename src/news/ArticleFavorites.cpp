/*
 * Reads, appends to and deletes a plist list of article ids, with the daily reset timed by a date
 * kept in the user defaults. The list is emptied by deleting its file: lookups then answer false,
 * and inserts add nothing until getArticleFavoritesPlistExist has made the file again.
 */
#include "src/news/ArticleFavorites.h"

#include <cstdint>
#include <utility>

#include "kit/foundation/Clock.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/foundation/Value.h"

namespace client {

namespace {

std::string likedArticlesPath() { return kit::Sandbox::documentPath(ArticleFavorites::kFile); }

constexpr std::int64_t kSecondsPerDay = 86400;

}  // namespace

bool ArticleFavorites::getArticleFavoritesPlistExist() {
    if (kit::file::exists(likedArticlesPath())) return true;
    return kit::plist::writeFile(likedArticlesPath(), kit::Value::array());
}

void ArticleFavorites::insertArticleIDToArticleFavoritesWithAid(const std::string& aid) {
    auto list = kit::plist::readForChange(likedArticlesPath(), kit::Value::array());
    if (!list) return;
    list->push(aid);
    kit::plist::writeFile(likedArticlesPath(), std::move(*list));
}

bool ArticleFavorites::getArticleIsFavoritesByAid(const std::string& aid) {
    auto list = kit::plist::readShared(likedArticlesPath());
    if (!list || !list->isArray()) return false;
    for (const kit::Value& entry : list->arr()) {
        // Entries that are not strings are skipped, so an id stored as a number does not match.
        if (entry.isString() && entry.str() == aid) return true;
    }
    return false;
}

bool ArticleFavorites::removeArticleFavorites() { return kit::file::remove(likedArticlesPath()); }

void ArticleFavorites::resetDaily() {
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    const kit::Value& stamp = defaults.get(kResetTimeKey);
    const double now = kit::Clock::now();
    if (!stamp.isDate()) {
        // With no date stored yet, the day starts counting now and the list is kept.
        defaults.set(kResetTimeKey, kit::Date{now});
    } else if (static_cast<std::int64_t>(now - stamp.date().seconds) / kSecondsPerDay >= 1) {
        // The age is cut to whole seconds and then to whole days: 86399 seconds give 0 and keep
        // the list, 86400 give 1 and drop it.
        removeArticleFavorites();
        defaults.set(kResetTimeKey, kit::Date{now});
    }
    defaults.synchronize();
}

}  // namespace client
