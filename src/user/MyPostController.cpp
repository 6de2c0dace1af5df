/*
 * Runs a two-page pager with the user's own posts on the left and their replies on the right.
 * Pull-downs and load-mores from either list arrive through one delegate and are told apart by
 * listType, where 1 means replies. The page counter for posts lives in this controller, while the
 * reply list keeps its own. Stale answers are filtered by postPaging_ for posts and by replyRound_
 * for replies. Pager position drives the title switch and decides which list takes scroll-to-top.
 */
#include "src/user/MyPostController.h"

#include <utility>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Screen.h"
#include "kit/ui/NavigationController.h"
#include "src/media/ZHRecordTool.h"
#include "src/net/WebService.h"
#include "src/session/RankingFile.h"
#include "src/ui/ScreenRouter.h"
#include "src/user/PostOpening.h"
#include "src/user/PostPaging.h"

namespace client {

// shared_from_this needs the controller to be owned by a shared_ptr already, so nothing that calls
// this may run from the constructor.
std::shared_ptr<MyPostController> MyPostController::self() {
    return std::static_pointer_cast<MyPostController>(shared_from_this());
}

void MyPostController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // The notification callback is stored outside the controller, so it holds a weak pointer. A
    // strong one would keep the screen alive for as long as the observer is registered.
    std::weak_ptr<MyPostController> weak = self();
    resignObserver_ = kit::NotificationCenter::defaultCenter().addObserver("ResignActiveStopVoice",
                                                                           [weak](const kit::Notification&) {
        if (auto s = weak.lock()) s->cancelRecord();
    });
    initView();
    myPostPage = 1;
    RankingFile::writeRankingFile();
    view()->backgroundColor = kit::Color::rgb(245, 245, 245);
}

void MyPostController::initView() {
    const kit::Screen& screen = kit::Screen::main();
    const double W = screen.width;
    const double pagerHeight = screen.height - 64;

    segment = RovoSegment::lceSwitchCGRect({0, 20, 160, 44}, 1);
    // Centre y 42 is the frame's own 20 + 44 / 2, so only x moves. On a 375-wide screen the
    // 160-wide switch starts at 107.5.
    segment->setCenter({W / 2, 42});
    segment->delegate = std::static_pointer_cast<RovoSegmentDelegate>(self());
    segment->setNormalColor(kit::Color::rgb(168, 168, 168));
    segment->setSelectedColor(kit::Color::rgb(255, 205, 52));
    segment->setTitleArray({"我的发帖", "我的回帖"});
    segment->setSliderType(1);
    navigationView->addSubview(segment);

    scroll = std::make_shared<kit::ScrollView>(kit::Rect{0, 64, W, pagerHeight});
    scroll->setDelegate(std::static_pointer_cast<kit::ScrollViewDelegate>(self()));
    scroll->pagingEnabled = true;
    scroll->showsHorizontalScrollIndicator = false;
    // The pager opts out of scroll-to-top, which scrollChange hands to one of the two lists
    // instead.
    scroll->scrollsToTop = false;
    scroll->backgroundColor = kit::Color::rgb(245, 245, 245);
    // Two screen widths give the pager exactly two stops: offset 0 for posts and W for replies.
    scroll->setContentSize({W * 2, pagerHeight});
    view()->addSubview(scroll);

    myCommentsView = CommunityNotiView::initWithFrame({W, 0, W, pagerHeight});
    myCommentsView->delegate = std::static_pointer_cast<HotViewDelegate>(self());
    myCommentsView->needDisplayReply = false;
    // A floor's reply button answers on this screen.
    myCommentsView->fromController = self();
    scroll->addSubview(myCommentsView);

    myPostView = makePostList({0, 0, W, pagerHeight});
    scroll->addSubview(myPostView);
}

std::shared_ptr<DiscussionView> MyPostController::makePostList(const kit::Rect& frame) {
    auto list = DiscussionView::initWithFrame(frame, false);
    list->hideTopView = true;
    list->needHideHot = true;
    list->delegate = std::static_pointer_cast<HotViewDelegate>(self());
    list->tagDelegate = std::static_pointer_cast<CommunityTagDelegate>(self());
    return list;
}

void MyPostController::viewWillAppear(bool animated) {
    // Changes made on a pushed post show when coming back.
    if (myCommentsView) myCommentsView->table->reloadData();
    if (myPostView) myPostView->discussTable->reloadData();
    BaseViewController::viewWillAppear(animated);
}

void MyPostController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    cancelRecord();
}

// Does nothing until a list has reported a player. The pointer is kept after stopping, so later
// calls reach the same player until a list reports another.
void MyPostController::cancelRecord() {
    if (currentVoiceView) currentVoiceView->stopNetPlayVoice();
}

// ---- Requests ----

void MyPostController::discussRequestWithType(int type) {
    // The page is copied into the request, so a later change of myPostPage cannot alter what this
    // one asks for.
    const std::int32_t page = myPostPage;
    sendPosts(
        type, [page](Success s, Failure f) { WebService::getDiscussionPostsWithOp_type(6, page, 0, 0, s, f); }, true);
}

void MyPostController::sendPosts(int type, const std::function<void(Success, Failure)>& send, bool ownPosts) {
    // Both callbacks hold the controller strongly, which keeps myPostView valid until the answer
    // comes, even if the screen has been closed.
    auto held = self();
    postPaging_.send(
        type, send,
        [held, type, ownPosts](const kit::Value& reply) {
            PostPaging::arrived(*held->myPostView, reply["postDetail"], type, ownPosts);
        },
        [held, type] { PostPaging::failed(*held->myPostView, type, held->myPostPage); });
}

void MyPostController::refreshWithType(int type) {
    // Only a first-page request opens a new round; a load-more travels in the current one. If a
    // load-more leaves in round 3 and a pull-down then starts round 4, the late answer still
    // carries 3 and is ignored. That holds for failures too, so a stale one cannot lower the page
    // number.
    if (type == 0) ++replyRound_;
    const std::uint64_t round = replyRound_;
    auto held = self();
    WebService::getDiscussionPostsWithOp_type(
        8, myCommentsView->page, 0, 0,
        [held, round, type](kit::Value reply, kit::Value) {
            if (held->replyRound_ == round) held->repliesArrived(reply, type);
        },
        [held, round, type](const kit::HttpError&) {
            if (held->replyRound_ == round) held->repliesFailed(type);
        });
}

void MyPostController::repliesArrived(const kit::Value& reply, int type) {
    CommunityNotiView& list = *myCommentsView;
    const kit::Value& rows = reply["postFollowTipDetail"];
    // The footer is judged by the rows just fetched, not by the merged list.
    PostPaging::endFooter(*list.footer, rows);
    if (type == 1) {
        if (!list.dataSource.isArray()) list.dataSource = kit::Value::array();
        for (const kit::Value& row : rows.arr()) list.dataSource.push(row);
    } else {
        list.header->endRefreshing();
        // A first page replaces the list. A reply without an array becomes an empty array rather
        // than null, and repliesFailed relies on that difference to tell "answered, but empty"
        // from "never loaded".
        list.dataSource = rows.isArray() ? rows : kit::Value::array();
    }
    // Checked after merging, so an empty next page leaves the earlier rows in place and does not
    // bring up the empty state.
    if (!list.rows().empty()) {
        if (list.noDataView) list.noDataView->hidden = true;
    } else {
        list.noNetworkWithtype(0);
    }
    list.table->reloadData();
}

void MyPostController::repliesFailed(int type) {
    CommunityNotiView& list = *myCommentsView;
    // Gives the page back: after page 3 fails the counter returns to 2, and the next load-more
    // asks for 3 again. It never drops below 1.
    if (type == 1 && list.page > 1) --list.page;
    // The no-network page appears only if no answer has ever filled the list; otherwise the old
    // rows stay visible.
    if (list.dataSource.isNull()) list.noNetworkWithtype(1);
    list.header->endRefreshing();
    list.footer->endRefreshing();
}

// ---- What the lists report ----

void MyPostController::dropViewDidBeginRefreshing(std::int64_t listType) {
    cancelRecord();
    if (listType == 1) {
        if (myCommentsView) refreshWithType(0);
        return;
    }
    // The counter must be reset before the request, because discussRequestWithType reads it when
    // called.
    myPostPage = 1;
    discussRequestWithType(0);
}

void MyPostController::loadMoreData(std::int64_t listType) {
    cancelRecord();
    if (listType == 1) {
        if (myCommentsView) refreshWithType(1);
        return;
    }
    myPostPage += 1;
    discussRequestWithType(1);
}

void MyPostController::pushToDiscussDetail(std::int32_t postID, const std::string& userName, std::int32_t index,
                                           const std::string& postUID, const std::string& title,
                                           const std::string& content, bool) {
    // Opened from here a post never shows its fine badge.
    openListedPost(navigationController().get(), {postID, userName, index, postUID, title, content, false});
}

void MyPostController::topicPushWithID(std::int64_t topicID, const std::string&) {
    if (auto nav = navigationController()) ScreenRouter::openTopic(*nav, topicID, "");
}

void MyPostController::selectTag(std::int64_t tagID, const std::string& name) {
    if (auto nav = navigationController()) {
        ScreenRouter::push(*nav, "carPlate", name, kit::Value{{"tagID", tagID}, {"platename", name}});
    }
}

// Despite its name this stores the player a list hands over, for cancelRecord to stop later.
void MyPostController::getCurrentVoiceView(const std::shared_ptr<ZHRecordTool>& player) { currentVoiceView = player; }

// ---- Pager ----

void MyPostController::selectIndex(std::int64_t index) {
    if (scroll) scroll->setContentOffset({double(index) * kit::Screen::main().width, 0}, false);
}

void MyPostController::scrollViewDidScroll(kit::ScrollView& scrollView) {
    // Scroll events from anything but the pager are ignored, as they say nothing about the page
    // shown.
    if (&scrollView == scroll.get()) scrollChange();
}

void MyPostController::scrollChange() {
    cancelRecord();
    if (!scroll) return;
    // 0 is the posts page and 1 the replies page. An offset of 150 on a 375-wide screen gives 0.4,
    // so posts still take scroll-to-top; from exactly 0.5 the replies do. The two conditions are
    // complementary, so both lists are never enabled together.
    const double ratio = scroll->contentOffset().x / kit::Screen::main().width;
    myPostView->discussTable->scrollsToTop = ratio < 0.5;
    if (myCommentsView) myCommentsView->table->scrollsToTop = ratio >= 0.5;
    if (segment) segment->setProgress(float(ratio));
}

}  // namespace client
