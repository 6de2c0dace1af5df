/*
 * Shows the posts found by a search in a grouped table, one section with one row per entry of
 * dataArray. Heights are computed from the raw row, while cells and taps build a SearchPostModel
 * from it. The footer asks the delegate for the next page, and a tapped row opens through the same
 * delegate. Cells report to this view, which notes the section whose voice clip was started and
 * passes the player and tag choices on to tagDelegate.
 */
#include "src/news/SearchPostView.h"

#include "kit/foundation/Screen.h"
#include "src/media/ZHRecordTool.h"
#include "src/news/SearchHighlight.h"
#include "src/news/SearchPostCell.h"
#include "src/posts/PostText.h"
#include "src/ui/TugloadBackNormalFooter.h"

namespace client {

namespace {

const kit::Color kSearchPostPage = kit::Color::rgb(245, 245, 245);

}  // namespace

// Use this and not the constructor alone: build calls shared_from_this, which works only once a
// shared_ptr holds the view.
std::shared_ptr<SearchPostView> SearchPostView::initWithFrame(const kit::Rect& frame) {
    auto view = std::make_shared<SearchPostView>(frame);
    view->build();
    return view;
}

SearchPostView::SearchPostView(const kit::Rect& frame) : kit::View(frame) {}

void SearchPostView::build() {
    auto self = std::static_pointer_cast<SearchPostView>(shared_from_this());
    backgroundColor = kSearchPostPage;
    discussTable = std::make_shared<kit::TableView>(bounds(), kit::TableView::Style::Grouped);
    discussTable->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    discussTable->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    discussTable->separatorStyle = kit::TableView::SeparatorStyle::SingleLine;
    discussTable->separatorColor = kit::Color::rgb(230, 230, 230);
    discussTable->separatorInset = {0, 0, 0, 0};
    discussTable->backgroundColor = kSearchPostPage;
    discussTable->autoresizingMask = kit::Autoresize::FlexibleHeight;
    discussTable->registerCell(SearchPostCell::kReuseIdentifier, [] { return std::make_shared<SearchPostCell>(); });
    addSubview(discussTable);
    auto normalFooter = TugloadFooter::footerWithRefreshingTarget<TugloadBackNormalFooter>(self, &SearchPostView::loadMore);
    normalFooter->setNormalRefreshOffY(kEarlyLoadDistance);
    footer = normalFooter;
    discussTable->setRefreshFooter(footer);
}

// Mirrors the frames SearchPostCell sets, so change both together. One picture: 16 above the text,
// T, 10, 143, 14 and the bar's 34 make T + 217; several swap 143 for the square's side. With W
// 390, T 40, two pictures and tags: 40 + 74 + 83.5 + 31 = 228.5.
double SearchPostView::rowHeight(const kit::Value& row, double W) {
    const kit::Value& text = row.get("content");
    // A content that is not a text is measured as an empty one.
    const double T = PostText::contentHeight(text.isString() ? text.str() : "", false,
                                             W - 2 * SearchPostCell::kTextInset, SearchHighlight::kFontSize);
    const kit::Value& images = row.get("images");
    const std::size_t n = images.isArray() ? images.size() : 0;
    double h = n == 0 ? T + 60 : n == 1 ? T + 217 : T + 74 + (W - 56) / 4;
    const kit::Value& tags = row.get("tags");
    if (tags.isArray() && !tags.empty()) h += 31;
    // The key alone counts, even with an empty value, as it does for the model's hasVoice that
    // makes the cell draw a bubble.
    if (row.isDict() && row.has("voice")) h += 36;
    return h;
}

void SearchPostView::loadMore() {
    // Raised before the delegate is called, so a delegate that reads page there sees the page to
    // load.
    page += 1;
    if (auto d = delegate.lock()) d->loadMoreData(kPostList);
}

// Type 0 shows the empty notice, 3 the hint to follow a section with its button, and any other
// value the network failure. The notice view is made at the first call and reused.
void SearchPostView::noNetworkWithtype(std::int64_t type) {
    const kit::Screen& screen = kit::Screen::main();
    if (!noNetoworkVew) {
        noNetoworkVew = NoDataView::initWithFrame({0, 0, screen.width, frame().height}, discussTable, "暂时还没有数据噢～");
    }
    if (type == 0) return noNetoworkVew->showEmpty("暂时还没有数据噢～");
    if (type != 3) return noNetoworkVew->showFailed("当前网络不可用，请检查", nullptr);
    noNetoworkVew->setTextString("关注了专区，就可以在这里看到帖子啦~");
    // Starts 155 down and stops 64 short of the screen's height: 844 leaves 625.
    noNetoworkVew->setFrame({0, 155, screen.width, screen.height - 155 - 64});
    noNetoworkVew->showFocusBtn();
    if (noNetoworkVew->freshLabel) noNetoworkVew->freshLabel->hidden = true;
    noNetoworkVew->hidden = false;
}

int SearchPostView::numberOfSections(kit::TableView&) { return int(dataArray.size()); }

int SearchPostView::numberOfRows(kit::TableView&, int) { return 1; }

std::shared_ptr<kit::TableViewCell> SearchPostView::cellForRow(kit::TableView& t, const kit::IndexPath& ip) {
    auto cell = std::static_pointer_cast<SearchPostCell>(t.dequeueReusableCell(SearchPostCell::kReuseIdentifier, ip));
    const std::size_t section = std::size_t(ip.section);
    // A section past the end of the data gets the cell as dequeued, without a new post.
    if (section >= dataArray.size()) return cell;
    cell->delegate = std::static_pointer_cast<SearchPostView>(shared_from_this());
    cell->separatorInset = {0, 0, 0, 0};
    cell->setPost(std::make_shared<SearchPostModel>(dataArray.at(section)));
    // Must follow setPost, which writes the same text without highlights.
    cell->content->setAttributedText(SearchHighlight::text(cell->post()->content, searchKey));
    if (cell->playView) {
        // The tag carries the section, which voiceBubbleDidStartPlaying reads back into voiceRow.
        // setPost may have made a new bubble, so it is set each time.
        cell->playView->tag = ip.section;
        // The playing card keeps animating when it scrolls back into view.
        if (cell->recordTool && cell->recordTool->isPlaying) {
            if (ip.section == voiceRow) cell->startAnimating();
        } else {
            cell->stopAnimating();
        }
    }
    return cell;
}

std::optional<double> SearchPostView::heightForRow(kit::TableView&, const kit::IndexPath& ip) {
    const std::size_t section = std::size_t(ip.section);
    if (section >= dataArray.size()) return 0.0;
    return rowHeight(dataArray.at(section), kit::Screen::main().width);
}

std::optional<double> SearchPostView::heightForHeader(kit::TableView&, int) { return 9; }

// Practically no footer, so the space between cards comes from the 9-point header.
std::optional<double> SearchPostView::heightForFooter(kit::TableView&, int) { return 0.0001; }

void SearchPostView::didSelectRow(kit::TableView& t, const kit::IndexPath& ip) {
    t.deselectRow(ip, true);
    const std::size_t section = std::size_t(ip.section);
    if (section >= dataArray.size()) return;
    // Built just for this call, so the detail screen gets the same parsed values the card was
    // drawn from.
    const SearchPostModel post(dataArray.at(section));
    if (auto d = delegate.lock()) {
        d->pushToDiscussDetail(post.postID, post.nickname, 0, post.uid, post.topic, post.content, false);
    }
}

// Keeps the section and not the bubble, since bubbles are replaced as cells are reused.
void SearchPostView::voiceBubbleDidStartPlaying(PlayVoiceBubble& bubble) { voiceRow = bubble.tag; }

void SearchPostView::getCurrentVoiceView(const std::shared_ptr<ZHRecordTool>& player) {
    if (auto d = tagDelegate.lock()) d->getCurrentVoiceView(player);
}

void SearchPostView::selectTag(std::int64_t tagID, const std::string& name) {
    if (auto d = tagDelegate.lock()) d->selectTag(tagID, name);
}

}  // namespace client
