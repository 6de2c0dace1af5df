#pragma once
// Replies to the signed-in user's article comments (news function 4, ctype
// 3): "comments", 20 a page from "pageid" 1, newest first.  A notice is a
// floor of an article that quotes ("refFloorNum") a floor the reader wrote,
// written by someone else and not deleted: it is read from the articles'
// floors (NewsArticleState.h), so each person reads replies to their own
// comments only, and a reply to a comment is its writer's notice from the
// moment it is kept.  Each row is the replying floor with its article's
// "articleTitle" and "articles" record as the detail answers it.  A visitor
// is refused.

#include "backend/server/Registry.h"

namespace backend::news {

kit::Value replyNoticePage(ServiceCall& call);

}  // namespace backend::news
