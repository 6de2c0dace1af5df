/*
 * Keeps the posts as raw records and builds a model from a record whenever a row needs one. In the
 * fine style section n shows hotArray[n]; otherwise section 0 holds the sticky rows of topArray
 * and section n shows latestArray[n - 1]. Paging only moves the page number and asks the host,
 * which hands a first page to discussDataProcess. A moderator's long press opens a sheet, the
 * choice goes to the host, and handlePostWithType changes the rows once the host reports back. In
 * edit mode deleteArr gathers the chosen records, and reloadData takes them out at once, putting
 * them back if the server refuses.
 */
#include "src/posts/DiscussionView.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "kit/foundation/Screen.h"
#include "kit/ui/Toast.h"
#include "src/media/ZHRecordTool.h"
#include "src/net/CommonUtils.h"
#include "src/net/WebService.h"
#include "src/posts/DiscussCell.h"
#include "src/posts/DiscussTopCell.h"
#include "src/posts/PostListTable.h"
#include "src/posts/PostText.h"
#include "src/session/CollectionData.h"
#include "src/session/CommunityFile.h"

namespace client {

namespace {

// Too thin to see, yet above zero. It is the height of the footers and of the header over an empty
// sticky section.
constexpr double kHairline = 0.0001;

}  // namespace

// Two steps, because build calls shared_from_this, which works only once a shared_ptr owns the
// view. A view made with the constructor alone has no table.
std::shared_ptr<DiscussionView> DiscussionView::initWithFrame(const kit::Rect& frame, bool cache, bool refresh) {
    auto view = std::make_shared<DiscussionView>(frame);
    view->build(cache, refresh);
    return view;
}

DiscussionView::DiscussionView(const kit::Rect& frame) : kit::View(frame) {}

kit::Value DiscussionView::getHotDataWithKey(const std::string& key) { return CommunityFile::getHotDataWithKey(key); }

void DiscussionView::build(bool cache, bool refresh) {
    auto self = std::static_pointer_cast<DiscussionView>(shared_from_this());
    if (cache) {
        // The latest posts of every board, as the home last showed them.
        const kit::Value cached = getHotDataWithKey(CommunityFile::kAllKey);
        // Anything but an array is dropped, so latestArray stays the empty array it starts as and
        // its size can be read without a check.
        if (cached.isArray()) latestArray = cached;
    } else {
        hotArray = kit::Value::array();
    }
    discussTable = PostListTable::make(bounds(), std::static_pointer_cast<kit::TableViewDataSource>(self),
                                       std::static_pointer_cast<kit::TableViewDelegate>(self));
    // cellForRow casts dequeued cells statically by these identifiers, so each factory has to make
    // the class that cellForRow expects under its name.
    discussTable->registerCell(DiscussCell::kReuseIdentifier, [] { return std::make_shared<DiscussCell>(); });
    discussTable->registerCell(DiscussTopCell::kReuseIdentifier, [] { return std::make_shared<DiscussTopCell>(); });
    addSubview(discussTable);
    if (refresh) {
        PostListTable::attachPaging(*discussTable, self, &DiscussionView::dropView, &DiscussionView::loadMore,
                                    "discussion", header, footer);
    }
}

// ---- Pages ----

void DiscussionView::discussDataProcess(const kit::Value& posts, std::int64_t boardID) {
    // Emptied before the check below, so a reply that is not an array leaves no old posts behind.
    // topArray is not refilled here: sticky rows have to be set after this call. The table is not
    // reloaded either; showDiscussViewWithAnimate does that.
    latestArray = kit::Value::array();
    topArray = kit::Value::array();
    // The notice stays until a first page brings another: a page without one
    // (another sort of the board) leaves the notice row as it stands.
    if (!posts.isArray()) return;
    for (std::size_t i = 0; i < posts.size(); ++i) {
        kit::Value post = posts.at(i);
        CommonUtils::convertNullData(post);
        const kit::Value& kept = post;
        // Only the first record of a board's page can be the notice. With boardID 12 and the
        // records [notice, A, B], noticeModel takes the first and latestArray becomes [A, B]; with
        // boardID 0 all three become rows.
        if (i == 0 && boardID != 0 && kept["postType"].isString() && kept["postType"].str() == kNoticeType) {
            noticeModel = std::make_shared<DiscussPost>(post);
            continue;
        }
        latestArray.push(std::move(post));
    }
}

void DiscussionView::showDiscussViewWithAnimate(bool animate) {
    // The reload comes first, so that visibleCells gives the cells of the new rows.
    discussTable->reloadData();
    if (!animate) return;
    int i = 0;
    for (const auto& cell : discussTable->visibleCells()) {
        cell->alpha = 0;
        cell->setTransform(kit::AffineTransform::translation(0, 100));
        std::weak_ptr<kit::TableViewCell> weak = cell;
        // Each cell starts 0.08 s after the one before, so the third visible cell waits 0.16 s.
        // The weak pointer keeps the animation from holding a cell that the table has let go.
        kit::View::animateSpring(0.4, 0.08 * i++, 1.0, 0, kit::AnimationOption::CurveLinear, [weak] {
            if (auto c = weak.lock()) {
                c->setTransform(kit::AffineTransform::identity());
                c->alpha = 1;
            }
        });
    }
}

void DiscussionView::noNetworkWithtype(std::int32_t type) {
    const kit::Screen& screen = kit::Screen::main();
    // Built at the first need and reused by later calls, which only change its content.
    // makeStateView also has to fill refreshTap_, since it is used right below for every type.
    if (!noNetoworkVew) {
        std::weak_ptr<DiscussionView> weak = std::static_pointer_cast<DiscussionView>(shared_from_this());
        noNetoworkVew = PostListTable::makeStateView({0, 0, screen.width, frame().height}, discussTable, [weak] {
            if (auto self = weak.lock()) self->dropView();
        }, refreshTap_);
    }
    // Only the failed state answers a tap.
    refreshTap_->enabled = type != 0 && type != 3;
    if (type == 0) {
        PostListTable::showEmpty(*noNetoworkVew, "暂时还没有数据噢～");
    } else if (type == 3) {
        noNetoworkVew->setTextString("关注了专区，就可以在这里看到帖子啦~");
        // Starts 155 from the top and ends 153 (104 + 49) above the screen's bottom: on a screen
        // 667 high the view is 359 high.
        noNetoworkVew->setFrame({0, 155, screen.width, screen.height - 155 - 104 - 49});
        noNetoworkVew->showFocusBtn();
        if (noNetoworkVew->freshLabel) noNetoworkVew->freshLabel->hidden = true;
    } else {
        PostListTable::showFailed(*noNetoworkVew);
    }
    noNetoworkVew->hidden = false;
}

void DiscussionView::dropView() {
    // Reset before the host is told, so a host that reads page while handling the call asks for
    // the first page. The flag is 0 for the main style and 1 for any other.
    page = 1;
    const std::int64_t flag = postStyle != kStyleMain ? 1 : 0;
    auto d = delegate.lock();
    if (!d) return;
    d->dropViewDidBeginRefreshing(flag);
    d->dropViewDidBeginRefreshingView(flag, *this);
}

void DiscussionView::loadMore() {
    // Raised before the host is asked, so page already names the page to fetch. From 3 it goes to
    // 4; if that request fails, loadMoreFailed returns it to 3 and the next pull asks for 4 again.
    page += 1;
    const std::int64_t flag = postStyle != kStyleMain ? 1 : 0;
    auto d = delegate.lock();
    if (!d) return;
    d->loadMoreData(flag);
    d->loadMoreDataView(flag, *this);
}

void DiscussionView::loadMoreFailed() {
    // Stops at 1, because a refresh may have reset the page while the failed request was still
    // under way.
    if (page > 1) page -= 1;
}

// ---- Sections and rows ----

bool DiscussionView::stickySection(int section) const { return postStyle != kStyleFine && section == 0; }

kit::Value& DiscussionView::rowArray() {
    // hotArray is null until someone fills it. Making it an array here lets callers take its size
    // or edit its elements directly.
    if (postStyle == kStyleFine && !hotArray.isArray()) hotArray = kit::Value::array();
    return postStyle == kStyleFine ? hotArray : latestArray;
}

// Maps a section to its post: section 3 is hotArray[3] in the fine style but latestArray[2] in the
// others. The sticky section gives -1 there and so has no index, like a section past the end.
std::optional<std::size_t> DiscussionView::rowIndex(int section) const {
    const kit::Value& rows = postStyle == kStyleFine ? hotArray : latestArray;
    const int i = postStyle == kStyleFine ? section : section - 1;
    if (i < 0 || !rows.isArray() || std::size_t(i) >= rows.size()) return std::nullopt;
    return std::size_t(i);
}

// Makes a new model at every call, so a change to the returned model does not reach the stored
// record. Null when the row has no post, which callers have to check.
std::shared_ptr<DiscussPost> DiscussionView::postAt(const kit::IndexPath& ip) const {
    if (stickySection(ip.section)) {
        if (ip.row < 0 || std::size_t(ip.row) >= topArray.size()) return nullptr;
        return std::make_shared<DiscussPost>(topArray.at(std::size_t(ip.row)), tagID);
    }
    const auto i = rowIndex(ip.section);
    if (!i) return nullptr;
    const kit::Value& rows = postStyle == kStyleFine ? hotArray : latestArray;
    return std::make_shared<DiscussPost>(rows.at(*i), tagID);
}

int DiscussionView::numberOfSections(kit::TableView&) {
    if (postStyle == kStyleFine) return hotArray.isArray() ? int(hotArray.size()) : 0;
    // The sticky section counts even when it has no rows, so the posts keep their offset of one.
    // Each post is a section with a single row, which lets a header make the gap above it.
    return 1 + int(latestArray.size());
}

int DiscussionView::numberOfRows(kit::TableView&, int section) {
    return stickySection(section) ? int(topArray.size()) : 1;
}

std::shared_ptr<kit::TableViewCell> DiscussionView::cellForRow(kit::TableView& t, const kit::IndexPath& ip) {
    if (stickySection(ip.section)) {
        auto cell = std::static_pointer_cast<DiscussTopCell>(t.dequeueReusableCell(DiscussTopCell::kReuseIdentifier, ip));
        cell->setTagPost(postAt(ip));
        if (plateIdentifier > 0) attachModeratorPress(*cell, true);
        return cell;
    }
    auto cell = std::static_pointer_cast<DiscussCell>(t.dequeueReusableCell(DiscussCell::kReuseIdentifier, ip));
    configure(*cell, ip);
    return cell;
}

// Cells are reused, so what the former row left behind has to be overwritten. setPost comes first
// because the lines after it read the cell's post and adjust its marks.
void DiscussionView::configure(DiscussCell& cell, const kit::IndexPath& ip) {
    auto self = std::static_pointer_cast<DiscussionView>(shared_from_this());
    cell.delegate = std::static_pointer_cast<CommunityTagDelegate>(self);
    cell.tagCanTap = tagCanTap;
    cell.isTopic = isTopic;
    if (auto post = postAt(ip)) cell.setPost(std::move(post));
    if (needHideHot) cell.goodPost->hidden = true;
    const auto& post = cell.post();
    // The pin mark is decided here only on a board or topic screen. With tagID 8 a pinned post
    // shows it in the main style and hides it in the fine style.
    if ((tagID > 0 || cell.isTopic) && post) {
        cell.topPost()->hidden = postStyle == kStyleFine || !post->isTopPost;
    }
    if (plateIdentifier > 0) attachModeratorPress(cell, false);
    // Set both ways for each row: a cell that last showed a topic post would otherwise still
    // answer link taps for a post without a topic.
    const bool linked = post && post->topicID != 0;
    cell.content->userInteractionEnabled = linked;
    cell.content->linkDelegate = linked ? std::weak_ptr<kit::LabelLinkDelegate>(
                                              std::static_pointer_cast<kit::LabelLinkDelegate>(self))
                                        : std::weak_ptr<kit::LabelLinkDelegate>();
    // currentVoiceRow_ is the tag of the bubble that last started playing, -1 before the first,
    // and is handed over beside this cell's section.
    PostListTable::syncVoice(cell, ip.section, currentVoiceRow_);
}

bool DiscussionView::canEditRow(kit::TableView&, const kit::IndexPath&) { return canEdit; }

std::optional<double> DiscussionView::heightForRow(kit::TableView&, const kit::IndexPath& ip) {
    if (stickySection(ip.section)) return DiscussTopCell::kRowHeight;
    const auto i = rowIndex(ip.section);
    // A section without a post takes no room; this also keeps rowArray from being read past its
    // end.
    if (!i) return 0.0;
    return PostText::rowHeight(rowArray().at(*i), isTopic);
}

std::optional<double> DiscussionView::heightForHeader(kit::TableView&, int section) {
    // Without sticky rows the usual gap over section 0 would add to the one over the first post.
    // So section 0 gets 0.0001 and section 1 gets 9; with sticky rows both get 9.
    if (section == 0 && topArray.empty() && postStyle != kStyleFine) return kHairline;
    return 9.0;
}

std::optional<double> DiscussionView::heightForFooter(kit::TableView&, int) { return kHairline; }

void DiscussionView::willDisplayCell(kit::TableView&, kit::TableViewCell& cell, const kit::IndexPath&) {
    cell.separatorInset = {0, 0, 0, 0};
}

void DiscussionView::scrollViewDidScroll(kit::ScrollView& s) {
    if (auto d = discussViewDelegate.lock()) d->scrollOffset(s.contentOffset().y);
}

// ---- Taps ----

void DiscussionView::didSelectRow(kit::TableView& t, const kit::IndexPath& ip) {
    // While editing, a tap chooses a post instead of opening it. Sticky rows cannot be chosen, and
    // sections map to latestArray only.
    if (t.isEditing()) {
        if (stickySection(ip.section) || ip.section < 1 || std::size_t(ip.section - 1) >= latestArray.size()) return;
        const kit::Value& post = latestArray.at(std::size_t(ip.section - 1));
        // No post is added twice, because the sizes compared next stand for "all chosen": with
        // three posts the host hears true when the third is added.
        if (!marked(post)) deleteArr.push(post);
        if (deleteArr.size() == latestArray.size()) {
            if (auto d = delegate.lock()) d->isSelectAll(true);
        }
        return;
    }
    t.deselectRow(ip, true);
    auto post = postAt(ip);
    auto d = delegate.lock();
    if (!post || !d) return;
    d->pushToDiscussDetail(post->postID, post->nickname, 0, post->uid, post->topic, post->content, post->isGoodPost);
}

void DiscussionView::didDeselectRow(kit::TableView& t, const kit::IndexPath& ip) {
    if (!t.isEditing() || ip.section < 1 || std::size_t(ip.section - 1) >= latestArray.size()) return;
    const kit::Value post = latestArray.at(std::size_t(ip.section - 1));
    kit::Value kept = kit::Value::array();
    for (const kit::Value& p : deleteArr.arr()) {
        // Compares whole records, so each chosen record equal to this one goes.
        if (p != post) kept.push(p);
    }
    deleteArr = std::move(kept);
    if (deleteArr.size() != latestArray.size()) {
        if (auto d = delegate.lock()) d->isSelectAll(false);
    }
}

void DiscussionView::voiceBubbleDidStartPlaying(PlayVoiceBubble& bubble) { currentVoiceRow_ = bubble.tag; }

// The cells report to this view, which passes tag taps and the voice player on to tagDelegate, a
// different receiver from the delegate that opens posts.
void DiscussionView::selectTag(std::int64_t id, const std::string& name) {
    if (auto d = tagDelegate.lock()) d->selectTag(id, name);
}

void DiscussionView::getCurrentVoiceView(const std::shared_ptr<ZHRecordTool>& player) {
    if (auto d = tagDelegate.lock()) d->getCurrentVoiceView(player);
}

void DiscussionView::labelDidSelectLink(kit::Label& label, const std::string&, kit::TextRange) {
    // The label does not say which row it belongs to, so the walk goes up the view tree to the
    // nearest post cell. The topic id comes from the post that cell shows now.
    for (auto v = label.superview(); v; v = v->superview()) {
        if (auto cell = std::dynamic_pointer_cast<DiscussCell>(v)) {
            auto d = delegate.lock();
            if (d && cell->post()) d->topicPushWithID(cell->post()->topicID, "");
            return;
        }
    }
}

// ---- Moderator actions ----

void DiscussionView::attachModeratorPress(kit::TableViewCell& cell, bool sticky) {
    // A reused cell still carries its recognizer, so one is enough for its whole life. The sticky
    // flag stays right as well, since sticky and plain rows use different cell classes.
    for (const auto& g : cell.gestureRecognizers()) {
        if (dynamic_cast<kit::LongPressGestureRecognizer*>(g.get())) return;
    }
    auto press = std::make_shared<kit::LongPressGestureRecognizer>();
    std::weak_ptr<DiscussionView> weak = std::static_pointer_cast<DiscussionView>(shared_from_this());
    // Captured as a plain pointer: with a shared one the cell would own the recognizer and the
    // recognizer the cell, and neither would be freed.
    kit::TableViewCell* raw = &cell;
    press->addTarget(std::static_pointer_cast<kit::TableViewCell>(cell.shared_from_this()),
                     [weak, raw, sticky](kit::GestureRecognizer& g) {
                         auto self = weak.lock();
                         // A long press goes through several states; acting on the first alone
                         // opens one sheet per press.
                         if (!self || g.state() != kit::GestureRecognizer::State::Began) return;
                         // The row the cell shows now, reused or not.
                         if (auto ip = self->discussTable->indexPathForCell(*raw)) self->openSheet(*ip, sticky);
                     });
    cell.addGestureRecognizer(press);
}

void DiscussionView::openSheet(const kit::IndexPath& ip, bool sticky) {
    // sheetChose alone lowers this flag, so it has to run for the cancel button too; until then
    // further presses are ignored.
    if (sheetOpen_) return;
    auto post = postAt(ip);
    if (!post) return;
    // Kept past the closing of the sheet: the host answers later, and finishTopic and
    // handlePostWithType still need to know which post was meant.
    handleIndexPath = ip;
    handlePost_ = post;
    handleSticky_ = sticky;
    sheetOpen_ = true;
    const bool pinned = sticky || post->isTopPost;
    const std::string fine = post->isGoodPost ? "取消加精" : "加精";
    std::vector<std::string> titles;
    // Role 1 on a plain post gets 置顶, 加精 and 删帖; role 2 gets only the last two. Since the
    // positions shift, the choice is later recognised by its title, not its index.
    if (plateIdentifier != 2) titles.push_back(pinned ? "取消置顶" : "置顶");
    titles.push_back(fine);
    titles.push_back("删帖");
    sheet_ = std::make_shared<kit::ActionSheet>("", std::weak_ptr<kit::ActionSheetDelegate>(), "取消", "", titles);
    std::weak_ptr<DiscussionView> weak = std::static_pointer_cast<DiscussionView>(shared_from_this());
    sheet_->onClick = [weak](kit::ActionSheet& sheet, int index) {
        if (auto self = weak.lock()) self->sheetChose(sheet.buttonTitle(index));
    };
    sheet_->showInView(shared_from_this());
}

void DiscussionView::sheetChose(const std::string& title) {
    sheetOpen_ = false;
    sheet_ = nullptr;
    static const std::pair<const char*, std::int64_t> kCodes[] = {
        {"加精", kFine}, {"取消加精", kUnfine}, {"删帖", kDelete}, {"置顶", kPin}, {"取消置顶", kUnpin}};
    // Stays 0 for a title outside the table, such as the cancel button's, and then nothing is sent
    // to the host.
    std::int64_t code = 0;
    for (const auto& [t, c] : kCodes) {
        if (title == t) code = c;
    }
    auto d = delegate.lock();
    if (code == 0 || !d || !handlePost_) return;
    d->managePost(handlePost_->postID, code, "", title, 0);
}

void DiscussionView::finishTopic(const std::string& text) {
    auto d = delegate.lock();
    // Asks the host to pin the last chosen post with the given text. No row changes here; that
    // waits for handlePostWithType.
    if (d && handlePost_) d->managePost(handlePost_->postID, kPin, text, "置顶", 0);
}

void DiscussionView::handlePostWithType(std::int64_t code) {
    if (handlePost_) handlePostWithType(code, handlePost_->postID);
}

void DiscussionView::handlePostWithType(std::int64_t code, std::int32_t id) {
    // The rows may have moved since the sheet opened, or another sheet opened
    // since: the post is found by its id.
    const bool chosenLast = handlePost_ && handlePost_->postID == id;
    // For the last chosen post the sheet's own row kind decides which array to search. For another
    // id, topArray is searched first, and the main rows are used only if it is not there.
    bool sticky = chosenLast && handleSticky_;
    if (!chosenLast) {
        for (const kit::Value& p : topArray.arr()) sticky = sticky || p["id"].intValue() == id;
    }
    kit::Value& rows = sticky ? topArray : rowArray();
    std::optional<std::size_t> at;
    for (std::size_t i = 0; i < rows.size() && !at; ++i) {
        if (std::as_const(rows).at(i)["id"].intValue() == id) at = i;
    }
    if (!at) return;
    auto& list = rows.arr();
    // Turns the array index back into a table position. Index 2 is section 3 in the main style,
    // section 2 in the fine style, and row 2 of section 0 for a sticky post.
    const int section = sticky ? 0 : postStyle == kStyleFine ? int(*at) : int(*at) + 1;
    const kit::IndexPath ip = sticky ? kit::IndexPath::forRow(int(*at), 0) : kit::IndexPath::forRow(0, section);
    if (code == kDelete) {
        // The record goes before the table row, because the table gets its counts from these
        // arrays and they have to match the deletion.
        list.erase(list.begin() + std::ptrdiff_t(*at));
        if (sticky) {
            discussTable->deleteRows({ip}, kit::TableView::RowAnimation::Fade);
        } else {
            discussTable->deleteSections({section}, kit::TableView::RowAnimation::Fade);
        }
    } else if (code == kFine || code == kUnfine) {
        // Set, not flipped: the rows may already hold the new state after a reload.
        const bool fine = code == kFine;
        if (chosenLast) handlePost_->isGoodPost = fine;
        kit::Value& record = list[*at];
        record["isFine"] = fine ? 1 : 0;
        if (record["postRefTags"].isArray()) {
            for (kit::Value& tag : record["postRefTags"].arr()) {
                // Only the entry of this list's tag changes. For a post under tags 8 and 9 in a
                // list with tagID 8, the entry for 9 keeps its value.
                if (tag["postTagId"].integerValue() == tagID) tag["isFine"] = fine ? 1 : 0;
            }
        }
        if (sticky) return;
        // The record is already up to date; this only corrects a cell now on screen. A row without
        // one gets the new state when cellForRow builds it.
        if (auto cell = std::dynamic_pointer_cast<DiscussCell>(discussTable->cellForRow(ip)); cell && cell->post()) {
            cell->post()->isGoodPost = fine;
            cell->goodPost->hidden = !fine;
        }
        // A post that is no longer fine has no place in the fine list, so its record and section
        // go together.
        if (postStyle == kStyleFine && !fine) {
            list.erase(list.begin() + std::ptrdiff_t(*at));
            discussTable->deleteSections({section}, kit::TableView::RowAnimation::Fade);
        }
    } else if (code == kPin) {
        kit::Value post = list[*at];
        // Read before the tags below are rewritten, since each of them is set to the opposite of
        // this state.
        const bool pinned = DiscussPost(post, tagID).isTopPost;
        if (post.has("postRefTags") && post["postRefTags"].isArray()) {
            for (kit::Value& tag : post["postRefTags"].arr()) tag["isTop"] = pinned ? 0 : 1;
        }
        // In the main style the post moves to the front: acting on C in [A, B, C] gives [C, A, B].
        // Fine and sticky rows keep their place. The table is not told here, so the order shows at
        // its next reload.
        if (postStyle == kStyleMain && !sticky) {
            list.erase(list.begin() + std::ptrdiff_t(*at));
            list.insert(list.begin(), std::move(post));
        } else {
            list[*at] = std::move(post);
        }
    }
}

// ---- Favourites edit mode ----

std::string DiscussionView::idText(const kit::Value& post) {
    const kit::Value& id = post["id"];
    if (id.isNumber()) return std::to_string(id.integerValue());
    return id.isString() ? id.str() : std::string();
}

namespace {

// The chosen posts by id, so that choosing or deleting among a thousand rows
// compares a row only with the chosen rows of its id.
class ChosenPosts {
public:
    // Keeps a reference and positions, not copies. The array has to outlive this object, and its
    // entries must not move while it is in use; adding at the end is fine if add follows.
    explicit ChosenPosts(const kit::Value& chosen) : chosen_(chosen) {
        for (std::size_t i = 0; i < chosen.size(); ++i) byId_.emplace(DiscussionView::idText(chosen.at(i)), i);
    }
    bool has(const kit::Value& post) const {
        auto [from, to] = byId_.equal_range(DiscussionView::idText(post));
        // The id only narrows the search; the whole record has to match. Two records with the same
        // id but different content count as different, as they do in marked.
        return std::any_of(from, to, [&](const auto& entry) { return chosen_.at(entry.second) == post; });
    }
    void add(const kit::Value& post, std::size_t at) { byId_.emplace(DiscussionView::idText(post), at); }

private:
    const kit::Value& chosen_;
    std::unordered_multimap<std::string, std::size_t> byId_;
};

}  // namespace

bool DiscussionView::marked(const kit::Value& post) const {
    return std::find(deleteArr.arr().begin(), deleteArr.arr().end(), post) != deleteArr.arr().end();
}

void DiscussionView::selectAllEditData() {
    if (latestArray.empty()) return;
    ChosenPosts chosen(deleteArr);
    for (std::size_t n = 0; n < latestArray.size(); ++n) {
        // Section n + 1, because section 0 holds the sticky rows. The table's selection and
        // deleteArr are filled side by side so that they agree.
        discussTable->selectRow(kit::IndexPath::forRow(0, int(n + 1)), true, kit::TableView::ScrollPosition::None);
        const kit::Value& post = latestArray.at(n);
        // Posts already picked by hand keep their single entry in deleteArr.
        if (chosen.has(post)) continue;
        deleteArr.push(post);
        chosen.add(post, deleteArr.size() - 1);
    }
}

void DiscussionView::cancelSelectAllEditData() {
    if (latestArray.empty()) return;
    for (std::size_t n = 0; n < latestArray.size(); ++n) {
        discussTable->deselectRow(kit::IndexPath::forRow(0, int(n + 1)), true);
    }
    deleteArr = kit::Value::array();
}

// Forgets the chosen posts but leaves the table's selection alone, unlike cancelSelectAllEditData.
void DiscussionView::removeEditData() { deleteArr = kit::Value::array(); }

// Removes the chosen favourites, first on screen and then on the server. The removed rows travel
// with the request, so that either kind of failure can put them back.
void DiscussionView::reloadData() {
    if (deleteArr.empty()) return;
    std::vector<std::string> ids;
    kit::Value idList = kit::Value::array();
    for (const kit::Value& post : deleteArr.arr()) {
        const std::string id = idText(post);
        if (id.empty()) continue;
        ids.push_back(id);
        idList.push(id);
    }
    std::vector<RemovedRow> removed;
    kit::Value kept = kit::Value::array();
    const ChosenPosts chosen(deleteArr);
    for (std::size_t i = 0; i < latestArray.size(); ++i) {
        // A row without an id names nothing to the server, so it stays.
        if (!idText(latestArray.at(i)).empty() && chosen.has(latestArray.at(i))) {
            // The index is the position in the list before the removal, and the rows are stored in
            // rising order; restore depends on both.
            removed.push_back({i, latestArray.at(i)});
        } else {
            kept.push(latestArray.at(i));
        }
    }
    latestArray = std::move(kept);
    discussTable->reloadData();
    deleteArr = kit::Value::array();
    if (ids.empty()) return;
    std::weak_ptr<DiscussionView> weak = std::static_pointer_cast<DiscussionView>(shared_from_this());
    WebService::cancelCollectionWithType(
        1, idList,
        [weak, ids, removed](kit::Value reply, kit::Value status) {
            if (status.intValue() == 1) {
                // The local favourites change only after the server has agreed. This needs no live
                // view, so it also happens when the screen is already gone.
                CollectionData::removePostCollect(ids);
                return;
            }
            const std::string message = reply["message"].stringValue();
            if (!message.empty()) kit::Toast::show(message);
            if (auto self = weak.lock()) self->restore(removed);
        },
        [weak, removed](const kit::HttpError&) {
            if (auto self = weak.lock()) self->restore(removed);
        });
    // The empty state shows while the request is still running; restore hides it again if rows
    // come back.
    if (latestArray.empty()) noNetworkWithtype(0);
}

void DiscussionView::restore(const std::vector<RemovedRow>& rows) {
    // Back where they were; a post the list holds again (a refresh came in
    // the meantime) is not doubled.
    for (const RemovedRow& r : rows) {
        auto& list = latestArray.arr();
        if (std::find(list.begin(), list.end(), r.record) != list.end()) continue;
        // Rising order makes the old indexes fit again. If B and D left [A, B, C, D], B goes in at
        // 1 to give [A, B, C], then D at 3. The limit keeps the position inside a list that has
        // become shorter.
        list.insert(list.begin() + std::ptrdiff_t(std::min(r.index, list.size())), r.record);
    }
    if (!latestArray.empty() && noNetoworkVew) noNetoworkVew->hidden = true;
    discussTable->reloadData();
}

}  // namespace client
