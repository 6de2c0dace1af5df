#pragma once
// Registers the news screens with the router (called once at launch).

namespace client {

// Also installs the article list that other folders embed (ArticleListHook).
// "article": the article page.  Its data: "newsInfo" (the article's record),
// "newsType" (0 for a banner, which names its article by "articleOnlineId"),
// "fatherType"; a push payload is itself the record.
void registerNewsScreens();

}  // namespace client
