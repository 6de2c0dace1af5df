#pragma once
// One of a user's submitted questions, as the submissions list fills it.

#include <string>

namespace client {

struct ManuscriptItem {
    std::string qTitle;
    std::string qTime;
    // Review state as decimal text: 1 adopted, 0 in review, -1 not adopted, 2 featured.
    std::string qState;
    std::string qChoicenessID;
    std::string qFavourites;
};

}  // namespace client
