/*
 * Shows recommended posts in one table: section 0 holds the featured posts from topArray, and each
 * later section holds a single card from dataArray. initWithFrame may load cached lists first,
 * then mainLayout builds the table and, on request, its paging. dropView and loadMore only move
 * the page number and notify the delegate; new rows appear after showDiscussViewWithAnimate
 * reloads the table. Post and topic taps go to delegate, tag and voice events to tagDelegate, both
 * held weakly.
 */
#include "src/forum/PostRecommendView.h"

#include <utility>

#include "kit/foundation/Screen.h"
#include "kit/ui/ImageView.h"
#include "src/posts/DiscussTopCell.h"
#include "src/posts/PostListTable.h"
#include "src/posts/PostRecommendCell.h"
#include "src/posts/PostText.h"
#include "src/session/CommunityFile.h"

namespace client {

namespace {

const kit::Color kRecommendBackground = kit::Color::rgb(245, 245, 245);
// Practically invisible, yet still above zero.
constexpr double kNoHeight = 0.0001;

}  // namespace

// The cache is read before the table exists, so its first load already has those rows. With
// refresh false no paging is attached.
std::shared_ptr<PostRecommendView> PostRecommendView::initWithFrame(const kit::Rect& frame, bool cache, bool refresh) {
    auto view = std::make_shared<PostRecommendView>(frame);
    if (cache) view->getCacheData();
    view->mainLayout(refresh);
    return view;
}

PostRecommendView::PostRecommendView(const kit::Rect& frame) : kit::View(frame) {}

kit::Value PostRecommendView::getHotDataWithKey(const std::string& key) { return CommunityFile::getHotDataWithKey(key); }

void PostRecommendView::getCacheData() {
    // Without a cached list the rows already shown stay.
    kit::Value featured = getHotDataWithKey(CommunityFile::kHotKey);
    if (featured.isArray()) topArray = std::move(featured);
    kit::Value recommended = getHotDataWithKey(CommunityFile::kRecommendKey);
    if (recommended.isArray()) dataArray = std::move(recommended);
}

// Runs once: a second call finds discussTable set and returns, so the table is not added twice.
void PostRecommendView::mainLayout(bool refresh) {
    if (discussTable) return;
    auto self = std::static_pointer_cast<PostRecommendView>(shared_from_this());
    discussTable = PostListTable::make(bounds(), std::static_pointer_cast<kit::TableViewDataSource>(self),
                                       std::static_pointer_cast<kit::TableViewDelegate>(self));
    discussTable->registerCell(DiscussTopCell::kReuseIdentifier, [] { return std::make_shared<DiscussTopCell>(); });
    discussTable->registerCell(PostRecommendCell::kReuseIdentifier, [] { return std::make_shared<PostRecommendCell>(); });
    addSubview(discussTable);
    if (refresh) {
        PostListTable::attachPaging(*discussTable, self, &PostRecommendView::dropView, &PostRecommendView::loadMore,
                                    "recommend", header, footer);
    }
}

// ---- Paging and states ----

void PostRecommendView::dropView() {
    // The page goes back to 1 before the delegate hears of it, and does so even when there is no
    // delegate.
    page = 1;
    auto d = delegate.lock();
    if (!d) return;
    d->dropViewDidBeginRefreshing(0);
    d->dropViewDidBeginRefreshingView(0, *this);
}

// Raises the page before calling the delegate, so a failed load has to be undone through
// loadMoreFailed.
void PostRecommendView::loadMore() {
    page += 1;
    auto d = delegate.lock();
    if (!d) return;
    d->loadMoreData(0);
    d->loadMoreDataView(0, *this);
}

// If loading page 3 fails, the page returns to 2 and the next loadMore asks for 3 again. It never
// drops below 1 here.
void PostRecommendView::loadMoreFailed() {
    if (page > 1) page -= 1;
}

void PostRecommendView::showDiscussViewWithAnimate(bool) { discussTable->reloadData(); }

// Makes the state view on first use and keeps it for later states; creating it also supplies
// refreshTap_, which the code below dereferences. The tap callback holds the view weakly, since
// the view owns the state view that leads to it.
void PostRecommendView::noNetworkWithtype(std::int32_t type) {
    const kit::Screen& screen = kit::Screen::main();
    if (!noNetoworkVew) {
        std::weak_ptr<PostRecommendView> weak = std::static_pointer_cast<PostRecommendView>(shared_from_this());
        noNetoworkVew = PostListTable::makeStateView({0, 0, screen.width, frame().height}, discussTable, [weak] {
            if (auto self = weak.lock()) self->dropView();
        }, refreshTap_);
    }
    // Only the failed state answers a tap.
    refreshTap_->enabled = type != kEmpty && type != kNoPosts;
    if (type == kNoPosts) {
        // This state starts below the table header, if there is one, so the header stays visible.
        const auto& tableHeader = discussTable->tableHeaderView();
        const double top = tableHeader ? tableHeader->frame().height : 0;
        noNetoworkVew->setFrame({0, top, screen.width, screen.height - top - 64});
        noNetoworkVew->setTextString("暂时还没有推荐帖子喔~");
        noNetoworkVew->showFocusBtn();
        noNetoworkVew->focusBtn->hidden = true;
        if (noNetoworkVew->freshLabel) noNetoworkVew->freshLabel->hidden = true;
    } else if (type == kEmpty) {
        PostListTable::showEmpty(*noNetoworkVew, "暂时还没有推荐帖子喔～");
    } else {
        PostListTable::showFailed(*noNetoworkVew);
    }
    noNetoworkVew->hidden = false;
}

// ---- Table ----

const kit::Value& PostRecommendView::cardEntry(int section) const {
    return section >= 1 ? dataArray.get(std::size_t(section - 1)) : kit::Value::null();
}

// Adds the fixed parts of a card to its text height; it must match what the card draws. At a
// screen width of 375 a web post adds 145 + 106 = 251, a post with pictures 75 + 319 / 4 = 154.75,
// and a plain one 66. The web case is tested first, so its pictures are not counted. A voice clip
// adds 36 to any of them: plain text of 40 with voice gives 142.
double PostRecommendView::cardHeight(const kit::Value& entry) {
    const double W = kit::Screen::main().width;
    const bool web = entry["displayType"].integerValue() == 1;
    // The text as the card shows it (a number as its digits), in 16-point
    // type with 6 points between lines.
    const double text = PostText::contentHeight(entry["content"].stringValue(), web, W - 26, 16);
    const kit::Value& pictures = entry["postImages"];
    double height = 0;
    if (web) {
        height = text + W * 145 / 375 + 106;
    } else if (pictures.isArray() && !pictures.empty()) {
        height = text + 75 + (W - 56) * 0.25;
    } else {
        height = text + 66;
    }
    if (entry.has("voice")) height += 36;
    return height;
}

// The extra section is the featured one, which is counted even when it has no rows so that card
// sections always start at 1.
int PostRecommendView::numberOfSections(kit::TableView&) { return int(dataArray.size()) + 1; }

int PostRecommendView::numberOfRows(kit::TableView&, int section) {
    return section == 0 ? int(topArray.size()) : 1;
}

std::optional<double> PostRecommendView::heightForRow(kit::TableView&, const kit::IndexPath& ip) {
    if (ip.section == 0) return hasFeatured() ? kFeaturedRowHeight : 0.0;
    return cardHeight(cardEntry(ip.section));
}

// Section 1 makes room for the title bar from viewForHeader. An empty featured section takes
// almost no space, and the rest get the plain gap.
std::optional<double> PostRecommendView::heightForHeader(kit::TableView&, int section) {
    if (section == 1) return kTitleHeaderHeight;
    if (section == 0 && !hasFeatured()) return kNoHeight;
    return kSectionGap;
}

std::optional<double> PostRecommendView::heightForFooter(kit::TableView&, int) { return kNoHeight; }

std::shared_ptr<kit::View> PostRecommendView::viewForHeader(kit::TableView&, int section) {
    return section == 1 ? titleHeader() : nullptr;
}

// The white bar starts 10 points down, leaving a strip of background above it. The icon, 15 high
// at 7.5, is centred in the bar's 30 points.
std::shared_ptr<kit::View> PostRecommendView::titleHeader() const {
    const double width = bounds().width;
    auto box = std::make_shared<kit::View>(kit::Rect(0, 0, width, kTitleHeaderHeight));
    box->backgroundColor = kRecommendBackground;
    auto bar = std::make_shared<kit::View>(kit::Rect(0, 10, width, 30));
    bar->backgroundColor = kit::Color::white();
    auto icon = std::make_shared<kit::ImageView>(kit::Rect(13, 7.5, 16, 15));
    icon->image = kit::Image::named("di_ic_recommend");
    auto title = std::make_shared<kit::Label>(kit::Rect(40, 0, width - 52, 30));
    title->font = kit::Font::system(13);
    title->textColor = kit::Color::rgb(51, 51, 51);
    title->textAlignment = kit::TextAlignment::Left;
    title->setText("精选推荐");
    bar->addSubview(icon);
    bar->addSubview(title);
    box->addSubview(bar);
    return box;
}

std::shared_ptr<kit::TableViewCell> PostRecommendView::cellForRow(kit::TableView& t, const kit::IndexPath& ip) {
    auto self = std::static_pointer_cast<PostRecommendView>(shared_from_this());
    if (ip.section == 0) {
        auto cell = std::static_pointer_cast<DiscussTopCell>(t.dequeueReusableCell(DiscussTopCell::kReuseIdentifier, ip));
        // Featured posts are built with tagID and cards without it; didSelectRow makes the same
        // distinction.
        cell->setPost(std::make_shared<DiscussPost>(topArray.get(std::size_t(ip.row)), tagID));
        return cell;
    }
    auto cell = std::static_pointer_cast<PostRecommendCell>(t.dequeueReusableCell(PostRecommendCell::kReuseIdentifier, ip));
    cell->delegate = std::static_pointer_cast<CommunityTagDelegate>(self);
    cell->isTopic = isTopic;
    cell->setRecommendPost(std::make_shared<DiscussPost>(cardEntry(ip.section)));
    // Only a post in a topic has a link to follow.
    const bool linked = cell->recommendPost()->topicID != 0;
    // Both settings are written for linked and unlinked posts alike, since a reused cell may still
    // carry those of another post.
    cell->content->userInteractionEnabled = linked;
    cell->content->linkDelegate = linked ? std::weak_ptr<kit::LabelLinkDelegate>(
                                               std::static_pointer_cast<kit::LabelLinkDelegate>(self))
                                         : std::weak_ptr<kit::LabelLinkDelegate>();
    // Cards have one row each, so the section number tells them apart for the voice state;
    // currentRow comes from the tag of the bubble that last started playing.
    PostListTable::syncVoice(*cell, ip.section, currentRow);
    return cell;
}

void PostRecommendView::willDisplayCell(kit::TableView&, kit::TableViewCell& cell, const kit::IndexPath&) {
    cell.separatorInset = {0, 0, 0, 0};
}

// ---- Taps ----

void PostRecommendView::didSelectRow(kit::TableView& t, const kit::IndexPath& ip) {
    t.deselectRow(ip, true);
    // The post of the row as the data holds it now, whichever cell shows it.
    const kit::Value& entry = ip.section == 0 ? topArray.get(std::size_t(ip.row)) : cardEntry(ip.section);
    auto d = delegate.lock();
    // A missing or malformed entry opens nothing, though the row has already been deselected.
    if (!entry.isDict() || !d) return;
    const DiscussPost post = ip.section == 0 ? DiscussPost(entry, tagID) : DiscussPost(entry);
    d->pushToDiscussDetail(post.postID, post.nickname, 0, post.uid, post.topic, post.content, false);
}

void PostRecommendView::voiceBubbleDidStartPlaying(PlayVoiceBubble& bubble) { currentRow = bubble.tag; }

void PostRecommendView::selectTag(std::int64_t id, const std::string& name) {
    if (auto d = tagDelegate.lock()) d->selectTag(id, name);
}

void PostRecommendView::getCurrentVoiceView(const std::shared_ptr<ZHRecordTool>& player) {
    if (auto d = tagDelegate.lock()) d->getCurrentVoiceView(player);
}

// The callback gives only the label, so the post is found by climbing the superviews to the first
// PostRecommendCell. If there is none, the loop ends and the tap is ignored.
void PostRecommendView::labelDidSelectLink(kit::Label& label, const std::string&, kit::TextRange) {
    for (auto v = label.superview(); v; v = v->superview()) {
        auto cell = std::dynamic_pointer_cast<PostRecommendCell>(v);
        if (!cell) continue;
        auto d = delegate.lock();
        if (d && cell->recommendPost()) d->topicPushWithID(cell->recommendPost()->topicID, "");
        return;
    }
}

}  // namespace client
