#pragma once
// Replies to the signed-in user's article comments (news function 4, ctype
// 3): "comments", 20 a page from "pageid" 1, each with its "articleTitle"
// and "articles" record, from "store/news_reply_notices.json".  A visitor
// is refused.

#include "backend/server/Registry.h"

namespace backend::news {

kit::Value replyNoticePage(ServiceCall& call);

}  // namespace backend::news
