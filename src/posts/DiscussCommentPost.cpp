/*
 * Turns three kinds of server row into the same floor model. Each factory hands the row to the
 * private constructor, then copies fields out of the kept dataSource under that row's own key
 * names. The order inside a factory matters: isQDisplay decides what setQuote writes and whether
 * imageData takes quoted pictures, and readCars checks mentions against content, so these fields
 * are filled first.
 */
#include "src/posts/DiscussCommentPost.h"

#include "kit/foundation/Text.h"

namespace client {

namespace {

// Null gives an empty text and a string is taken as it is; other kinds go through stringValue().
std::string text(const kit::Value& v) { return v.isString() ? v.str() : v.isNull() ? "" : v.stringValue(); }

// Used for the voice mark: a null, a number or an empty string all mean that the quoted floor has
// no clip.
bool nonEmptyText(const kit::Value& v) { return v.isString() && !v.str().empty(); }

// Adds the three sizes of each picture entry; an entry that is no dictionary
// or lacks a size gives empty addresses, so the lists stay parallel.
void addPictures(const kit::Value& list, std::size_t limit, std::vector<std::string>& small,
                 std::vector<std::string>& mid, std::vector<std::string>& origin) {
    if (!list.isArray()) return;
    for (const kit::Value& entry : list.arr()) {
        // The limit is on the list's total length, which works per call because imageData clears
        // the lists first. With a limit of 4, a fifth entry ends the loop.
        if (small.size() >= limit) break;
        small.push_back(text(entry["image"]));
        mid.push_back(text(entry["imageMid"]));
        origin.push_back(text(entry["imageOriginal"]));
    }
}

}  // namespace

// isDisplay is set here because imageData and readCars skip their work without it.
DiscussCommentPost::DiscussCommentPost(kit::Value data) : PostModel(std::move(data)) { isDisplay = true; }

DiscussCommentPost DiscussCommentPost::initWithData(kit::Value data) {
    DiscussCommentPost p(std::move(data));
    // The row has been moved into the model, so it is read from there; the parameter no longer
    // holds it.
    const kit::Value& d = p.dataSource;
    p.headUrl = text(d["icon"]);
    p.nickname = text(d["nickname"]);
    p.carType = text(d["car_type"]);
    p.favourites = d["favourites"].intValue();
    p.postID = d["pid"].intValue();
    p.index = d["index"].intValue();
    p.content = text(d["content"]);
    p.uid = text(d["uid"]);
    p.isCarfriend = d["f_verify_status"].intValue() == 1;
    p.isExpert = d["e_verify_status"].intValue() == 1;
    p.managerType = d["role"].integerValue();
    p.isQDisplay = d["qDisplay"].intValue() != 0;
    p.hasVoice = nonEmptyText(d["qVoice"]);
    p.setQuote(d["qIndex"], d["qNickname"], d["qContent"], "该回复已被删除");
    p.imageData(d);
    p.isAnonymous = d["anonymous"].intValue() != 0;
    p.achiveIcon = text(d["titleIcon"]);
    p.achiveTitle = text(d["title"]);
    p.readCars();
    return p;
}

// Notice rows carry no fields read here for verification, role or car mentions, so those members
// keep their defaults.
DiscussCommentPost DiscussCommentPost::initWithDiscussMsgData(kit::Value data) {
    DiscussCommentPost p(std::move(data));
    const kit::Value& d = p.dataSource;
    p.headUrl = text(d["pf_icon"]);
    p.nickname = text(d["pf_nickname"]);
    p.carType = text(d["pf_car_type"]);
    p.index = d["index"].intValue();
    p.content = text(d["pf_content"]);
    p.uid = text(d["pf_uid"]);
    p.postID = d["pid"].intValue();
    p.favourites = d["favourites"].intValue();
    p.isQDisplay = d["qDisplay"].intValue() != 0;
    p.achiveIcon = text(d["titleIcon"]);
    p.achiveTitle = text(d["title"]);
    p.hasVoice = nonEmptyText(d["q_voice"]);
    p.isAnonymous = d["p_anonymous_follow"].integerValue() != 0;
    p.setQuote(d["q_index"], d["q_nickname"], d["q_content"], "该评论已被删除");
    p.imageData(d);
    return p;
}

DiscussCommentPost DiscussCommentPost::initWithLiveCommentData(kit::Value data) {
    DiscussCommentPost p(std::move(data));
    const kit::Value& d = p.dataSource;
    p.headUrl = text(d["icon"]);
    p.nickname = text(d["nickname"]);
    p.carType = text(d["carType"]);
    p.favourites = d["favourites"].intValue();
    p.index = d["index"].intValue();
    p.content = text(d["content"]);
    p.uid = text(d["uid"]);
    // Set before setQuote so that the quoted text itself is used; the last argument there is then
    // not reached.
    p.isQDisplay = true;
    p.achiveIcon = text(d["titleIcon"]);
    p.achiveTitle = text(d["title"]);
    p.setQuote(d["qindex"], d["qnickname"], d["qcontent"], "");
    p.isAnonymous = d["anonymous"].intValue() != 0;
    // Past eleven months the age keeps the kept row's own text.
    const std::string age = relativeAge(d["timeGap"].integerValue());
    if (!age.empty()) p.time = age;
    return p;
}

void DiscussCommentPost::imageData(const kit::Value& data) {
    // Clearing first lets the method run again on the same floor without doubling the lists, and
    // empties the quoted ones when the quote is not shown.
    images.clear(), midImages.clear(), originImages.clear();
    qImages.clear(), qMidImages.clear(), qOriginImages.clear();
    if (isDisplay) addPictures(data["postFollowImages"], SIZE_MAX, images, midImages, originImages);
    if (isQDisplay) addPictures(data["qPostFollowImages"], kMaxQuotedPictures, qImages, qMidImages, qOriginImages);
}

void DiscussCommentPost::setQuote(const kit::Value& number, const kit::Value& nickname, const kit::Value& quoted,
                                  const char* deleted) {
    const std::int32_t n = number.intValue();
    // Number 0 means that nothing is quoted.
    if (n == 0) {
        responseString.clear();
        return;
    }
    // Floor 3 by "A" saying "B" gives "3楼 A: B", and with isQDisplay false the deleted notice
    // takes the place of "B". The temporary strings live until the whole expression ends, so the
    // c_str() pointers stay valid during the call.
    responseString = kit::text::format("%d楼 %s: %s", n, text(nickname).c_str(),
                                       isQDisplay ? text(quoted).c_str() : deleted);
}

void DiscussCommentPost::readCars() {
    asoCars.clear();
    if (!dataSource["postRefCars"].isArray() || !isDisplay) return;
    for (const kit::Value& entry : dataSource["postRefCars"].arr()) {
        AsociateCarModel car = AsociateCarModel::initWithData(entry, 0);
        // Measured again for each entry, since an earlier one may have added a blank. With 10
        // units of text, a mention ending at 11 adds a blank and is kept; one ending at 12 fits
        // neither test and is dropped.
        std::size_t length = kit::text::utf16Length(content);
        // A mention that ends one past the text gets a blank to stand in.
        if (car.fitsText(length + 1) && car.range.end() == length + 1) {
            content += " ";
            ++length;
        }
        if (car.fitsText(length)) asoCars.push_back(std::move(car));
    }
}

}  // namespace client
