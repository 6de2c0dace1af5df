#pragma once
// Registers the search screen with the router (once, at launch).

namespace client {

// "search": {"searchType": 1 articles, 2 posts, 3 car series}; the screen
// starts on that kind (articles when it is missing or unknown).
void registerSearchScreens();

}  // namespace client
