// WebService operations of the server configuration, live rooms, car clubs,
// collections and search.

#include <utility>

#include "src/net/WebService.h"
#include "src/net/RequestParams.h"

namespace client {

namespace {

// Several operations share each of these function numbers, and "op_type" in the dictionary tells
// them apart. With kLive, 1 lists, 2 creates or schedules, 3 changes the status, 4 checks a room,
// 7 reads comments and 8 posts one.
constexpr std::int64_t kLive = 27;
constexpr std::int64_t kCollection = 30;
constexpr std::int64_t kCarClub = 32;

}  // namespace

// The function number alone makes up the request, so the dictionary stays empty. Leaving out the
// last argument of send selects service 0.
void WebService::getCommonConfigsuccess(Success success, Failure failure) {
    send(Effect::Reads, 9, kit::Value::dict(), std::move(success), std::move(failure));
}

void WebService::getAppUpdateInfosuccess(Success success, Failure failure) {
    send(Effect::Reads, 26, kit::Value::dict(), std::move(success), std::move(failure));
}

// The type argument travels under "status", not "type": type 3 with page 0 becomes op_type 1,
// status 3, pageid 0.
void WebService::getLiveListWithPage(std::int64_t page, int type, Success success, Failure failure) {
    send(Effect::Reads, kLive, {{"op_type", 1}, {"status", type}, {"pageid", page}}, std::move(success),
         std::move(failure));
}

// Shares op_type 2 with orderLiveWithTitle; this form carries "bitrate" and "orientation" and no
// "time". The title is escaped because it is free text, while the cover URL goes out exactly as
// passed.
void WebService::createLiveWithTitle(const std::string& title, const std::string& coverUrl, int status, int bitrate,
                                     int orientation, Success success, Failure failure) {
    send(Effect::Changes, kLive,
         {{"op_type", 2},
          {"status", status},
          {"topic", contentUTF8(title)},
          {"url", coverUrl},
          {"bitrate", bitrate},
          {"orientation", orientation}},
         std::move(success), std::move(failure));
}

// Differs from createLiveWithTitle by sending "time" in place of the bit rate and orientation. The
// time is passed on without conversion, so the caller must already use the unit the service
// expects.
void WebService::orderLiveWithTitle(const std::string& title, const std::string& coverUrl, int status,
                                    std::int64_t time, int /*bitrate*/, Success success, Failure failure) {
    send(Effect::Changes, kLive,
         {{"op_type", 2}, {"status", status}, {"topic", contentUTF8(title)}, {"url", coverUrl}, {"time", time}},
         std::move(success), std::move(failure));
}

void WebService::updateLiveStatus(int status, const std::string& liveID, Success success, Failure failure) {
    send(Effect::Changes, kLive, {{"op_type", 3}, {"status", status}, {"id", liveID}}, std::move(success),
         std::move(failure));
}

void WebService::checkLiveAvailabelLiveID(const std::string& liveID, Success success, Failure failure) {
    send(Effect::Reads, kLive, {{"op_type", 4}, {"id", liveID}}, std::move(success), std::move(failure));
}

void WebService::getLiveCommentWithPage(std::int64_t page, const std::string& liveID, Success success,
                                        Failure failure) {
    send(Effect::Reads, kLive, {{"op_type", 7}, {"pageid", page}, {"id", liveID}}, std::move(success),
         std::move(failure));
}

// The escaping happens here, so callers pass the raw comment; text escaped beforehand would be
// escaped twice.
void WebService::commentLiveWithcontent(const std::string& content, std::int64_t index, const std::string& liveID,
                                        Success success, Failure failure) {
    send(Effect::Changes, kLive, {{"op_type", 8}, {"id", liveID}, {"index", index}, {"content", contentUTF8(content)}},
         std::move(success), std::move(failure));
}

void WebService::createChatroomWithop_type(int op_type, Success success, Failure failure) {
    send(Effect::Changes, 28, {{"op_type", op_type}}, std::move(success), std::move(failure));
}

// Adds one item, under the key "id"; cancelCollectionWithType takes a list under "ids" instead, so
// the two dictionaries are not interchangeable.
void WebService::collectionWithType(int type, std::int64_t itemID, Success success, Failure failure) {
    send(Effect::Changes, kCollection, {{"op_type", 2}, {"type", type}, {"id", itemID}}, std::move(success),
         std::move(failure));
}

// listOrEmpty keeps "ids" an array even without usable input, so the request still goes out,
// whereas clickZanWithType stops and reports a failure.
void WebService::cancelCollectionWithType(int type, const kit::Value& itemIDs, Success success, Failure failure) {
    send(Effect::Changes, kCollection, {{"op_type", 3}, {"type", type}, {"ids", RequestParams::listOrEmpty(itemIDs)}},
         std::move(success), std::move(failure));
}

void WebService::getCollectionListWithType(int type, std::int64_t pageid, Success success, Failure failure) {
    send(Effect::Reads, kCollection, {{"op_type", 1}, {"type", type}, {"pageid", pageid}}, std::move(success),
         std::move(failure));
}

// Here the caller's type becomes the "op_type" itself, and the search text is escaped under
// "text".
void WebService::searchResultWithType(int type, std::int64_t pageID, const std::string& content, Success success,
                                      Failure failure) {
    send(Effect::Reads, 31, {{"op_type", type}, {"text", contentUTF8(content)}, {"pageid", pageID}}, std::move(success),
         std::move(failure));
}

void WebService::getCarFriendListWithBrandID(std::int64_t brandID, Success success, Failure failure) {
    send(Effect::Reads, kCarClub, {{"op_type", 1}, {"id", brandID}}, std::move(success), std::move(failure));
}

// The shared "id" key holds a series here, but a brand in op_type 1 and 3 of the same function.
void WebService::cheerCarSeriesWithSeriesID(std::int64_t seriesID, Success success, Failure failure) {
    send(Effect::Changes, kCarClub, {{"op_type", 2}, {"id", seriesID}}, std::move(success), std::move(failure));
}

void WebService::getCarSeriesFoundationWithBrandID(std::int64_t ID, Success success, Failure failure) {
    send(Effect::Reads, kCarClub, {{"op_type", 3}, {"id", ID}}, std::move(success), std::move(failure));
}

}  // namespace client
