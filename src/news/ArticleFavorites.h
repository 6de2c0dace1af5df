#pragma once
// The articles this device has liked ("newsArticleFavorites.plist" in the
// documents folder: an array of article ids as decimal texts, in the order
// the likes were accepted).  Not per user.  Every call reads the file anew
// and writes it back whole; the store is started afresh once a day so an
// article can be liked again.

#include <string>

namespace client {

class ArticleFavorites {
public:
    static constexpr const char* kFile = "newsArticleFavorites.plist";
    static constexpr const char* kResetTimeKey = "ArticleFavoritesTime";

    // True when the file exists; otherwise writes an empty list and says
    // whether that worked.  Writers call it before inserting.
    static bool getArticleFavoritesPlistExist();
    // Appends the id (repeats are kept); nothing is written when the file
    // is missing.  A file that does not hold a list is kept aside and a
    // fresh list started (kit::plist::readForChange).
    static void insertArticleIDToArticleFavoritesWithAid(const std::string& aid);
    static bool getArticleIsFavoritesByAid(const std::string& aid);
    static bool removeArticleFavorites();

    // Run when an article page is built: once a whole day has passed since
    // the stored stamp the list is dropped and the stamp renewed, whether or
    // not there was a file (an old stamp kept for want of a file would drop
    // the next day's first like at once).
    static void resetDaily();
};

}  // namespace client
