#pragma once
// Registers the image-news and news-group screens with the router (once, at launch).

namespace client {

// "imageNews": an article dictionary; with "sections" its gallery opens at
// once, else the article is fetched by "bizId" (or "id") first.
// "newsGroup": {"groupID", "groupTitle"}, the group's feed.
// "relatedArticles", "articleJump", "articleSkip": the article side's
// related-articles list, stand-in article and web page screens.
void registerImageNewsScreens();

}  // namespace client
