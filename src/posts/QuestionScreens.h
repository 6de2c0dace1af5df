#pragma once
// Registers the featured-question screens with the router (called once at launch):
// "questions" (the list), "questionDetail" {"questionID", "isZan", "favourites", "comments"} and "expertCertify".

namespace client {

void registerQuestionScreens();

}  // namespace client
