// The community home's first page: the recommended posts and the featured
// rows above them, and the hot strips' requests and taps.

#include <algorithm>
#include <optional>

#include "kit/foundation/Screen.h"
#include "kit/services/Analytics.h"
#include "src/forum/HotViewController.h"
#include "src/net/PageRows.h"
#include "src/net/WebService.h"
#include "src/session/CommunityFile.h"
#include "src/ui/ScreenRouter.h"

namespace client {

// Type 0 refreshes, asking for the posts and both strips; any other type loads more. A good reply
// goes on to handleRecommendData, while a bad status and an HTTP error both end in
// recommendFailed.
void HotViewController::recommendRequestWithType(int type) {
    cancelRecord();
    PostRecommendView& list = *discussView;
    if (type != 0) {
        if (list.header && list.header->isRefreshing()) {
            // The refresh on its way brings page 1 again: no page 2 on top of it.
            list.loadMoreFailed();
            list.footer->endRefreshing();
            return;
        }
        // Counted up before the request leaves; recommendFailed takes the step back. From page 3 a
        // load-more makes it 4, a failure returns it to 3, and the next try makes it 4 again.
        discussionPage += 1;
    } else {
        getHotTopics();
        getHotPlates();
    }
    const HomeListRequests::Ticket ticket = recommendRequests_.issue(list.page, CommunityFile::kRecommendKey);
    std::weak_ptr<HotViewController> weak = self();
    WebService::getRecommendPostsWithPageid(
        ticket.page,
        [weak, ticket](kit::Value reply, kit::Value) {
            auto s = weak.lock();
            // A reply whose ticket is no longer current is dropped whole: it must not touch rows,
            // cache or spinners that now belong to a later request.
            if (!s || !s->recommendRequests_.isCurrent(ticket)) return;
            if (reply["result"]["status"].integerValue() != 1) {
                s->recommendFailed(ticket.page);
                return;
            }
            s->handleRecommendData(ticket, reply);
        },
        [weak, ticket](const kit::HttpError&) {
            auto s = weak.lock();
            if (s && s->recommendRequests_.isCurrent(ticket)) s->recommendFailed(ticket.page);
        });
}

void HotViewController::handleRecommendData(const HomeListRequests::Ticket& ticket, const kit::Value& reply) {
    PostRecommendView& list = *discussView;
    const kit::Value& state = reply["signInStatus"];
    // A reply without signInStatus counts as 1, which takes the sign-in bar away; it needs a value
    // that reads as 0 to bring it up. This runs for later pages too, not just the first.
    refreshUI(state.isNull() ? 1 : state.integerValue());
    if (list.noNetoworkVew) list.noNetoworkVew->hidden = true;
    if (list.header) list.header->endRefreshing();
    const kit::Value& found = reply["postRecommendDetail"];
    // Anything but an array becomes an empty one, so the count and the loop below still work on a
    // malformed reply.
    const kit::Value posts = found.isArray() ? found : kit::Value::array();
    endFooter(list.footer.get(), posts.size());
    // The first page replaces and caches both lists, while a later page only adds to the posts and
    // leaves the featured rows and the cache as they were.
    if (ticket.page < 2) {
        const kit::Value& top = reply["postDetail"];
        const kit::Value featured = top.isArray() ? top : kit::Value::array();
        recommendRequests_.cacheFirstPage(ticket, true, featured, CommunityFile::kHotKey);
        recommendRequests_.cacheFirstPage(ticket, true, posts);
        list.topArray = featured;
        list.dataArray = posts;
        if (posts.empty()) list.noNetworkWithtype(PostRecommendView::kNoPosts);
    } else {
        for (const kit::Value& p : posts.arr()) list.dataArray.push(p);
    }
    list.showDiscussViewWithAnimate(ticket.page == 1);
}

void HotViewController::recommendFailed(std::int64_t page) {
    PostRecommendView& list = *discussView;
    if (list.noNetoworkVew) list.noNetoworkVew->hidden = true;
    if (list.header) list.header->endRefreshing();
    if (list.footer) list.footer->endRefreshing();
    if (page > 1) {
        // The rows stay; the same page is asked for again next time.
        discussionPage = std::max<std::int64_t>(1, discussionPage - 1);
        list.loadMoreFailed();
        return;
    }
    if (isLastPage(list.dataArray.size())) list.getCacheData();
    list.showDiscussViewWithAnimate(false);
    // Checked last, because getCacheData may have filled the lists: the failure notice appears
    // only when there are neither posts nor featured rows to show.
    if (list.dataArray.empty() && list.topArray.empty()) list.noNetworkWithtype(PostRecommendView::kFailed);
}

// ---- Strips ----

void HotViewController::getHotTopics() {
    std::weak_ptr<HotViewController> weak = self();
    WebService::getCommunityTopicListPage(
        1,
        [weak](kit::Value reply, kit::Value) {
            auto s = weak.lock();
            const kit::Value& answer = reply;
            // A bad status leaves both the stored topics and the strip as they are. A good one
            // without an array in postTheme empties both.
            if (!s || answer["result"]["status"].integerValue() != 1) return;
            const kit::Value& topics = answer["postTheme"];
            const kit::Value list = topics.isArray() ? topics : kit::Value::array();
            CommunityFile::storeData(list, CommunityFile::kHotTopicKey);
            s->topicCollect->dataSource = list;
            s->topicCollect->reloadData();
        },
        [weak](const kit::HttpError&) {
            if (auto s = weak.lock()) {
                s->refreshTagCollectUI(*s->plateCollect, *s->focusView->discussTable, s->plateHeaderView);
            }
        });
}

void HotViewController::topicSelectIndex(std::int64_t item, std::int64_t topicType) {
    auto nav = navigationController();
    if (!nav) return;
    TopicCollectionView& strip = topicType == TopicCollectionView::kHotPlates ? *plateCollect : *topicCollect;
    // Tested before the index is looked up, since this item opens the live list and not an entry
    // of dataSource.
    if (strip.isLiveItem(item)) {
        kit::Analytics::event("Live_Entrance_Clicked", "BBS");
        ScreenRouter::push(*nav, "liveList", "直播", kit::Value::dict());
        return;
    }
    // The strip names only items it shows: a tap never reads past its list.
    const std::optional<std::size_t> index = strip.entryIndex(item);
    if (!index || !strip.dataSource.isArray() || *index >= strip.dataSource.size()) return;
    const kit::Value& entry = strip.dataSource.at(*index);
    // A plate entry is read into a PostTag and goes through gotoPlate, which refuses ids of 0 or
    // below; a topic entry is passed on whole.
    if (&strip == plateCollect.get()) {
        const PostTag tag = PostTag::initWithHotPlateData(entry);
        gotoPlate(tag.tagID, tag.tagName);
        return;
    }
    ScreenRouter::push(*nav, "topic", entry["theme"].stringValue(), kit::Value{{"topic", entry}});
}

void HotViewController::topicSelect() {
    kit::Analytics::event("Forum_Topic_More_Click");
    const kit::Value& topics = topicCollect->dataSource;
    if (auto nav = navigationController()) {
        ScreenRouter::push(*nav, "topicList", "热门话题",
                           kit::Value{{"postTheme", topics.isArray() ? topics : kit::Value::array()}});
    }
}

// With the sign-in bar, which spans 10 to 45, the strip starts at 55 and the header is 210 high;
// without it the numbers are 10 and 165. signView must be settled before the call, as y is chosen
// from it.
void HotViewController::refreshTagCollectUI(kit::View& strip, kit::TableView& table,
                                            const std::shared_ptr<kit::View>& header) {
    const double w = kit::Screen::main().width;
    // Only the recommended list's header holds the sign-in bar.
    const double y = header == postHeaderView && signView ? 55 : 10;
    strip.setFrame({0, y, w, 155});
    strip.hidden = false;
    header->setFrame({0, 0, w, y + 155});
    // Set again after the resize, so that the table takes the header at its new height.
    table.setTableHeaderView(header);
}

}  // namespace client
