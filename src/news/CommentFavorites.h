#pragma once
// The article comment floors this device has liked
// ("newsCommentFavorites.plist" in the documents folder: a dictionary from
// the article id in decimal to the array of liked floor numbers).  Not per
// user and never reset.  Every call reads the file anew and writes it back
// whole.

#include <string>

#include "kit/foundation/Value.h"

namespace client {

class CommentFavorites {
public:
    static constexpr const char* kFile = "newsCommentFavorites.plist";

    // True when the file exists; otherwise writes an empty dictionary and
    // says whether that worked.  Writers call it before inserting.
    static bool getCommentFavoritesPlistExist();
    // Sets the article's floor list (replacing the stored one); nothing is
    // written when the file is missing.  A file that does not hold a
    // dictionary is kept aside and a fresh one started.
    static void insertCommentFavoritesWithArticleID(const std::string& aid, const kit::Value& floorNumArr);
    // The stored floors of the article, or an empty array.
    static kit::Value getCommentFavoritesWithAid(const std::string& aid);
    static bool removeCommentFavorites();
    // Adds floors to the article's stored ones (each once), so a visit
    // keeps the floors liked on earlier visits.
    static void addCommentFavorites(const std::string& aid, const kit::Value& floorNums);
};

}  // namespace client
