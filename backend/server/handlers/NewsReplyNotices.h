#pragma once
// Replies to the signed-in user's article comments (news function 4, ctype
// 3): "comments", 20 a page from "pageid" 1, from
// "store/news_reply_notices.json".  A notice keeps only its article's id
// ("aid"); its "articleTitle" and "articles" record are the article's own
// as the detail answers it (NewsArticleState.h), and a notice on an article
// the news does not hold is not listed.  A visitor is refused.

#include "backend/server/Registry.h"

namespace backend::news {

kit::Value replyNoticePage(ServiceCall& call);

}  // namespace backend::news
