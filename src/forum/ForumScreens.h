#pragma once
// Registers the forum's screens with the router (called once at launch).

namespace client {

// "carPlate": a board's page, opened with {"tagID", "platename",
// "carSeriesID" (a car club's series, else 0)}.
// "topicRank" {"id", "title"}: a topic's heat ranking; "communityRank": the
// community rankings; "communityRankDetail" {"ranking": one of them}.
void registerForumScreens();

}  // namespace client
