#pragma once
// Reads every file of a fixture folder for sense, not only for existence:
// what one list says must agree with what the store holds.  Each finding is
// one line naming the file and what contradicts what:
//   - a ranking's figure below zero or above the place before it, a ranking
//     that counts posts and replies counting other than the store holds (its
//     people, and each person's figure, someone unlisted above the last);
//   - a topic's ranked post outside the topic, by someone else, or gone
//     while it still names its author; a prize won before the topic ends;
//     a topic counting other than the posts it holds;
//   - a board's posts of the day above the posts it holds from that day;
//   - a notice signed, or a "版主" identity worn, by someone who moderates
//     no such board;
//   - a car name (of a post, a reply, a person's identity or cars, a club, a
//     board, a mention) that is not the catalogue's, or a series id it lacks;
//     a post's car that is not its author's, a certified car its owner lacks;
//   - a car board without the club that opens it, a club's board elsewhere
//     or with other members;
//   - a goods of the credit mall that the goods mall lacks, a goods with two prices;
//   - a person named (a record's "uid", "userId" or "..._uid", an article
//     writer, a follow) whom the store does not have, or has without a
//     nickname or a picture; a page template (backend/pages, read as
//     "pages/<name>" beside the fixtures' JSON) that names a person who is
//     not one, or through a slot that no list of people fills;
//   - a reference that leads nowhere, or to something other than it says
//     (SeedSense+References.cpp, one entry per kind): a floor to its post, a
//     quote to the floor it quotes, a hot floor to its floor, a notice to its
//     floor, post or board, a row of a list to its post; and a count other
//     than the list it counts: a post's replies and its floors, an article's
//     comments and its floors, a page of floors and its rows, a person's
//     follows and fans and the follow lists.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"

namespace backend::testing {

class SeedSense {
public:
    // Every JSON file of a fixture folder by its path under it (null for a
    // file that is not JSON), and the page templates beside the folder
    // ("../pages") as texts, by "pages/<name>".
    static std::map<std::string, kit::Value> read(const std::string& fixturesDir);
    // now: the present as "yyyy-MM-dd HH:mm:ss" (local time, as the topics
    // write their ends); empty for the present moment.
    explicit SeedSense(std::map<std::string, kit::Value> files, std::string now = {});
    explicit SeedSense(const std::string& fixturesDir) : SeedSense(read(fixturesDir)) {}
    std::vector<std::string> findings();

private:
    struct Model {
        std::int64_t series = 0;
        std::string year, engine, trim;
    };
    struct Series {
        std::string name;
        std::int64_t brand = 0;
    };

    const kit::Value& file(const std::string& rel);
    void note(const std::string& rel, const std::string& text);
    void readCatalogue();
    void readPeople();

    bool carName(const std::string& text) const;
    std::string seriesKey(const std::string& text) const;
    std::string modelName(std::int64_t id) const;

    void walk(const std::string& rel, const kit::Value& v, const std::string& uid);
    void checkCarField(const std::string& rel, const std::string& key, const kit::Value& owner,
                       const std::string& text, const std::string& uid);
    void checkOwnCars(const std::string& rel, const kit::Value& list);
    void checkMentions(const std::string& rel, const kit::Value& post);
    void checkRankingFigures(const std::string& rel, const kit::Value& list);
    void checkNotice(const std::string& rel, const kit::Value& post, const std::string& board);
    void checkToday(const std::string& rel, const kit::Value& card);

    void checkActiveRanking();
    void checkTopicRanks();
    void checkBoards();
    void checkClubs();
    void checkPrizes();
    void checkMalls();
    void checkPeople();
    // Each kind of reference and count, from the table in SeedSense+References.cpp.
    void checkReferences();
    void checkFloors();
    void checkNoticeRows();
    void checkPostRows();
    void checkReplyCounts();
    void checkCommentCounts();
    void checkFollowCounts();
    // The posts a row may name, and whether each is gone: the store's (gone
    // once deleted), the one a fixture answers with its floors, and the ones
    // a fixture only lists (gone: nothing opens them).
    std::map<std::int64_t, bool> heldPosts();
    // A post's floors as the seed holds them (null for a post without any).
    const kit::Value& floorsOf(std::int64_t pid);
    void namedPeople(const std::string& rel, const kit::Value& v, std::map<std::string, std::string>& named) const;

    std::int64_t postsOfTheDay(std::int64_t board) const;
    // What each person wrote (posts and replies) within the last week.
    std::map<std::string, std::int64_t> writtenInAWeek() const;

    std::map<std::string, kit::Value> files_;
    std::string now_;
    std::vector<std::string> findings_;

    std::map<std::int64_t, std::string> brands_;
    std::map<std::int64_t, Series> series_;
    std::map<std::string, std::int64_t> seriesByKey_;
    std::map<std::int64_t, Model> models_;
    // Each person's cars where the store lists them, and the certified ones.
    std::map<std::string, std::set<std::int64_t>> cars_, certified_;
    // Each person's boards by role (1 head, 2 deputy).
    std::map<std::string, std::map<std::int64_t, std::int64_t>> roles_;
};

}  // namespace backend::testing
