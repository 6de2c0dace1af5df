// Publishing a post (community function 24, op_type 3).  The post goes
// first into "forum_posts" with its pictures, its tags named from the board
// tree ("store/board_tree.json"), its car mentions, anonymity, title and the
// topic its text opens with ("#name#"); a clip is kept in "voice_clips" and
// served as AMR at "/voice/<n>.amr" with "vlength" from "flag"; a post with
// a board id ("tag_id") is that board's notice.  Over-long texts, more than
// 8 pictures, pictures not stored by this server's object storage, clips
// that are not AMR-NB and a post with neither text, picture nor clip are
// refused with a "message", and so is a post from anyone but a known user.
// Replying (op_type 4) stores the next floor of the post in "post_floors",
// quoting the floor at "index" (0: the post itself), with the same checks
// (500 units, 4 pictures, something in it), and raises the post's "followCount".
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/Boards.h"
#include "backend/server/handlers/GrowthTitles.h"
#include "backend/server/handlers/Prizes.h"
#include "backend/server/handlers/Wallet.h"
#include "backend/server/handlers/Topics.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/Text.h"

namespace backend {
namespace {

constexpr std::size_t kMostPictures = 8;
constexpr std::size_t kLongestTitle = 50;
// The body's 500 units, after a topic's name of up to 50 between two "#".
constexpr std::size_t kLongestContent = 552;
constexpr std::size_t kLongestClip = 2 * 1024 * 1024;
constexpr const char* kAmrMagic = "#!AMR\n";

// AMR-NB storage format: the magic, then whole frames (the size follows
// from each frame's mode).
bool wellFormedAmr(const std::string& bytes) {
    static constexpr std::array<std::size_t, 16> kFrameBytes{13, 14, 16, 18, 20, 21, 27, 32, 6, 0, 0, 0, 0, 0, 0, 1};
    const std::string magic = kAmrMagic;
    if (bytes.compare(0, magic.size(), magic) != 0) return false;
    std::size_t at = magic.size();
    std::size_t frames = 0;
    while (at < bytes.size()) {
        const std::size_t size = kFrameBytes[(static_cast<unsigned char>(bytes[at]) >> 3) & 0x0F];
        if (size == 0 || at + size > bytes.size()) return false;
        at += size;
        ++frames;
    }
    return frames > 0;
}

kit::Value namedTags(Store& store, const kit::Value& ids) {
    const kit::Value& tree = store.at("board_tree");
    const kit::Value& groups = tree["groups"];
    kit::Value named = kit::Value::array();
    for (const kit::Value& id : ids.arr()) {
        for (const kit::Value& group : groups.arr()) {
            for (const kit::Value& tag : group["tags"].arr()) {
                if (tag["id"].integerValue() != id.integerValue()) continue;
                const auto board = Boards::board(store, id.integerValue());
                named.push(kit::Value{{"display", 1},
                                      {"postTagName", board ? (*board)["tag"] : tag["tag"]},
                                      {"postTagId", tag["id"]},
                                      {"isTop", 0},
                                      {"isFine", 0},
                                      {"postTagColor", tag["tagColor"]}});
            }
        }
    }
    return named;
}

// "type#id#position#length" entries as the post rows read them.
kit::Value mentionedCars(const kit::Value& cars) {
    kit::Value out = kit::Value::array();
    for (const kit::Value& entry : cars.arr()) {
        const std::vector<std::string> parts = kit::text::split(entry.stringValue(), "#");
        if (parts.size() != 4) continue;
        out.push(kit::Value{{"type", kit::Value(parts[0]).integerValue()},
                            {"cid", kit::Value(parts[1]).integerValue()},
                            {"cstart", kit::Value(parts[2]).integerValue()},
                            {"clength", kit::Value(parts[3]).integerValue()}});
    }
    return out;
}

bool storedPicture(ServiceCall& call, const std::string& url) {
    for (const std::string& base : {call.settings["storage"]["public_base"].stringValue(),
                                    "http://" + call.hostAndPort + "/storage/files/"}) {
        if (base.empty() || url.compare(0, base.size(), base) != 0) continue;
        return call.store.at("storage_objects", [] { return kit::Value::dict(); }).has(url.substr(base.size()));
    }
    return false;
}

kit::Value refuse(const std::string& message) { return AccountTable::reply(0, message); }

kit::Value publish(ServiceCall& call) {
    const kit::Value& data = call.request.data;
    // Only a known user writes: a visitor or a stranger is told to sign in.
    const std::string uid = AccountTable::signedInUid(call.request);
    if (uid.empty() || AccountTable::user(call.store, uid).isNull()) return refuse("请先登录");
    // Decoded and held to the text rule by the server (postTexts); "urls"
    // is missing or a list of strings.
    const std::string title = data["topic"].stringValue();
    const std::string content = data["content"].stringValue();
    const kit::Value& urls = data["urls"];
    if (urls.size() > kMostPictures) return refuse("最多只能上传8张图片");
    kit::Value images = kit::Value::array();
    for (const kit::Value& url : urls.arr()) {
        if (!url.isString() || !storedPicture(call, url.str())) return refuse("图片地址无效");
        images.push(kit::Value{{"image", url}, {"imageMid", url}, {"imageOriginal", url}});
    }

    kit::Value& clips = call.store.at("voice_clips", [] { return kit::Value::dict(); });
    std::string clipAddress;
    const std::string voice = data["voice_data"].stringValue();
    if (!voice.empty()) {
        const std::string amr = kit::digest::base64Decode(voice);
        if (!wellFormedAmr(amr)) return refuse("语音格式错误");
        const std::string name = std::to_string(clips.size() + 1) + ".amr";
        clips[name] = kit::Bytes(amr.begin(), amr.end());
        clipAddress = "/voice/" + name;
    }

    kit::Value& doc = call.store.at("forum_posts");
    kit::Value& posts = doc["posts"];
    if (!posts.isArray()) posts = kit::Value::array();
    std::int64_t pid = 6001;
    for (const kit::Value& p : posts.arr()) pid = std::max(pid, p["pid"].integerValue() + 1);
    for (const auto& [board, notice] : std::as_const(doc)["notices"].dict_()) pid = std::max(pid, notice["pid"].integerValue() + 1);

    const kit::Value user = AccountTable::user(call.store, uid);
    const bool anonymous = data["anonymous"].integerValue() == 1;
    const kit::Value tags = namedTags(call.store, data["tags"]);
    kit::Value post{{"id", pid},
                    {"pid", pid},
                    {"uid", uid},
                    {"nickname", anonymous ? kit::Value("匿名车友") : user["nickname"]},
                    {"icon", anonymous ? kit::Value("") : user["icon"]},
                    {"topic", title},
                    {"content", content},
                    {"time_gap", 0},
                    {"followCount", 0},
                    {"favourites", 0},
                    {"readCount", 0},
                    {"heat", 0},
                    {"anonymous", anonymous ? 1 : 0},
                    {"postThemeId", 0},
                    {"postRefTags", tags},
                    {"postRefCars", mentionedCars(data["cars"])},
                    {"postImages", images}};
    if (tags.size() > 0) {
        post["postTagRecommend"] = kit::Value{{"tag", tags.get(0)["postTagName"]},
                                              {"id", tags.get(0)["postTagId"]},
                                              {"focus", 0},
                                              {"tagColor", tags.get(0)["postTagColor"]}};
    }
    if (!clipAddress.empty()) {
        post["voice"] = clipAddress;
        post["vlength"] = data["flag"].integerValue();
    }

    const std::int64_t board = data["tag_id"].integerValue();
    kit::Value awards{{"assets", 5}, {"experiences", 2}};
    if (board != 0) {
        doc["notices"][std::to_string(board)] = post;
        awards = kit::Value{{"assets", 0}, {"experiences", 0}};
    } else {
        post["postThemeId"] = Topics::addPost(call.store, content);
        posts.arr().insert(posts.arr().begin(), post);
        GrowthTitles::count(call.store, uid, kPostingAchievement);
        // A writer's first post of a run earns them an achievement.
        if (Prizes::countAction(call.store, "posts_published", uid) == 1) {
            awards["achievementTitle"] = "初露锋芒";
            awards["achievementDesc"] = "第一次发布帖子";
        }
    }
    Wallet::award(call.store, uid, awards, "论坛发帖");
    Prizes::grantInAward(call.store, uid, awards, kPostingAchievement, kAchievementPrizeCoins);
    kit::Value reply = AccountTable::reply(1, "发帖成功");
    reply["pid"] = pid;
    reply["awards"] = awards;
    return reply;
}

constexpr std::size_t kLongestReply = 500;
constexpr std::size_t kMostReplyPictures = 4;

// The quote of floor `index` in a new floor (nothing for the post itself or a floor not there).
void quoteFloor(kit::Value& floor, const kit::Array& floors, std::int64_t index) {
    floor["qIndex"] = 0;
    floor["qDisplay"] = 1;
    for (const kit::Value& quoted : floors) {
        if (index == 0 || quoted["index"].integerValue() != index) continue;
        floor["qIndex"] = index;
        floor["qNickname"] = quoted["nickname"];
        floor["qContent"] = quoted["content"];
        floor["qVoice"] = quoted["voice"].isString() ? quoted["voice"] : kit::Value("");
        floor["qPostFollowImages"] = quoted["postFollowImages"];
    }
}

kit::Value reply(ServiceCall& call) {
    const kit::Value& data = call.request.data;
    const std::string uid = AccountTable::signedInUid(call.request);
    if (uid.empty() || AccountTable::user(call.store, uid).isNull()) return refuse("请先登录");
    const std::int64_t pid = data["pid"].integerValue();
    kit::Value* post = nullptr;
    for (kit::Value& p : call.store.at("forum_posts")["posts"].arr()) {
        if (p["id"].integerValue() == pid) post = &p;
    }
    if (!post) return refuse("帖子不存在");
    // Decoded and held to the text rule by the server (replyTexts); "urls"
    // is missing or a list of strings.
    const std::string content = data["content"].stringValue();
    const kit::Value& urls = data["urls"];
    if (urls.size() > kMostReplyPictures) return refuse("最多只能上传4张图片");
    kit::Value images = kit::Value::array();
    for (const kit::Value& url : urls.arr()) {
        if (!url.isString() || !storedPicture(call, url.str())) return refuse("图片地址无效");
        images.push(kit::Value{{"image", url}, {"imageMid", url}, {"imageOriginal", url}});
    }
    kit::Value& clips = call.store.at("voice_clips", [] { return kit::Value::dict(); });
    const std::string voice = data["voice_data"].stringValue();
    std::string clipAddress;
    if (!voice.empty()) {
        const std::string amr = kit::digest::base64Decode(voice);
        if (!wellFormedAmr(amr)) return refuse("语音格式错误");
        const std::string name = std::to_string(clips.size() + 1) + ".amr";
        clips[name] = kit::Bytes(amr.begin(), amr.end());
        clipAddress = "/voice/" + name;
    }

    kit::Value& entry = call.store.at("post_floors")["posts"][std::to_string(pid)];
    if (!entry["floors"].isArray()) entry["floors"] = kit::Value::array();
    kit::Array& floors = entry["floors"].arr();
    std::int64_t next = 1;
    for (const kit::Value& f : floors) next = std::max(next, f["index"].integerValue() + 1);
    const kit::Value user = AccountTable::user(call.store, uid);
    const bool anonymous = data["anonymous"].integerValue() == 1;
    kit::Value floor{{"pid", pid},
                     {"index", next},
                     {"uid", uid},
                     {"nickname", anonymous ? kit::Value("匿名车友") : user["nickname"]},
                     {"icon", anonymous ? kit::Value("") : user["icon"]},
                     {"car_type", ""},
                     {"content", content},
                     {"time_gap", 0},
                     {"favourites", 0},
                     {"anonymous", anonymous ? 1 : 0},
                     {"role", 0},
                     {"f_verify_status", 0},
                     {"e_verify_status", 0},
                     {"postFollowImages", images},
                     {"postRefCars", mentionedCars(data["cars"])},
                     {"title", ""}};
    quoteFloor(floor, floors, data["index"].integerValue());
    if (!clipAddress.empty()) {
        floor["voice"] = clipAddress;
        floor["vlength"] = data["flag"].integerValue();
    }
    floors.push_back(std::move(floor));
    (*post)["followCount"] = std::int64_t(floors.size());

    // A writer's first reply of a run earns an achievement, every third one coins.
    const std::int64_t sent = Prizes::countAction(call.store, "replies_sent", uid);
    GrowthTitles::count(call.store, uid, kCommentingAchievement);
    kit::Value awards{{"assets", 0}, {"experiences", 0}};
    if (sent == 1)
        awards = kit::Value{{"assets", 3}, {"experiences", 2}, {"achievementTitle", "热心车友"}, {"achievementDesc", "第一次回复帖子"}};
    if (sent % 3 == 0) awards = kit::Value{{"assets", 2}, {"experiences", 1}};
    Wallet::award(call.store, uid, awards, "论坛回帖");
    Prizes::grantInAward(call.store, uid, awards, kCommentingAchievement, kAchievementPrizeCoins);
    kit::Value answer = AccountTable::reply(1, "评论成功");
    answer["follow_count"] = std::int64_t(floors.size());
    answer["awards"] = awards;
    return answer;
}

// A clip is base64 text, bounded as one.
const TextField clipText{"voice_data", "语音", kit::WrittenText::Lines::One, kLongestClip, TextField::Written::AsIs,
                         "语音过长", {}, TextField::Blank::AsIs};
// A post or reply with nothing in it (no text, picture or clip) is refused
// in the client's words; an empty title is what a topic post sends.
const std::vector<std::string> kInPlaceOfText{"urls", "voice_data"};
// Pictures are addresses this server's object storage handed out.
const std::vector<AddressList> kPictures{{"urls", "图片"}};
const TextRules postTexts{{
    {"topic", "标题", kit::WrittenText::Lines::One, kLongestTitle, TextField::Written::Backslashed, "标题不能超过50字",
     "内容无法识别", TextField::Blank::Emptied},
    {"content", "内容", kit::WrittenText::Lines::Many, kLongestContent, TextField::Written::Backslashed,
     "内容不能超过500字", "内容无法识别", TextField::Blank::Refused, "内容不能为空", kInPlaceOfText},
    clipText,
}, {}, kPictures};
const TextRules replyTexts{{
    {"content", "内容", kit::WrittenText::Lines::Many, kLongestReply, TextField::Written::Backslashed,
     "内容不能超过500字", "内容无法识别", TextField::Blank::Refused, "内容不能为空", kInPlaceOfText},
    clipText,
}, {}, kPictures};
const HandlerRegistration newPosts("QA_platform", 24, 3, postTexts, publish);
const HandlerRegistration postReplies("QA_platform", 24, 4, replyTexts, reply);

}  // namespace
}  // namespace backend
