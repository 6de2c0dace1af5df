/*
 * Shows the posts of one board, or the latest posts when the board is 0, in a DiscussionView that
 * fills the screen below the navigation bar. The list asks for data through its delegate calls,
 * requestPage fetches it, and the reply goes back into the list's latestArray before the list is
 * redrawn. Taps on a post, topic or tag come back the same way and push other screens through the
 * router. Service callbacks hold the screen weakly, so a reply that comes after it has gone is
 * ignored.
 */
#include "demo/PostsScreen.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/media/ZHRecordTool.h"
#include "src/net/WebService.h"
#include "src/ui/ScreenRouter.h"

namespace client {

void PostsScreen::registerTarget() {
    ScreenRouter::registerScreen(kTarget, [](const kit::Value& data) { return std::make_shared<PostsScreen>(data); });
}

void PostsScreen::viewDidLoad() {
    BaseViewController::viewDidLoad();
    const std::int64_t board = data_["tag_id"].integerValue();
    setTitle(board != 0 ? "版块帖子" : "最新帖子");
    const kit::Screen& screen = kit::Screen::main();
    // Its pull-down refresh starts at once and asks for the first page.
    list = DiscussionView::initWithFrame({0, 64, screen.width, screen.height - 64}, false, true);
    // The list holds the board from here on: requestPage and managePost both read it from there,
    // not from data_.
    list->tagID = board;
    list->plateIdentifier = data_["role"].integerValue();
    // shared_from_this needs a shared owner, which the router's factory provides, so this cannot
    // move into the constructor. The pointer is first cast to this class because the delegate
    // interfaces are reached from it.
    list->delegate = std::static_pointer_cast<HotViewDelegate>(std::static_pointer_cast<PostsScreen>(shared_from_this()));
    list->tagDelegate =
        std::static_pointer_cast<CommunityTagDelegate>(std::static_pointer_cast<PostsScreen>(shared_from_this()));
    view()->addSubview(list);
    // The list was added last and would otherwise lie over the navigation bar wherever they
    // overlap.
    view()->bringSubviewToFront(navigationView);
}

void PostsScreen::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    // Leaving stops the clip that plays.
    if (auto player = player_.lock(); player && player->isPlaying) player->stopNetPlayVoice();
}

// Serves both the refresh (first) and loading more. The page number is the list's own and is not
// changed here; the board is captured with the request, so the reply is processed for the board it
// was asked for.
void PostsScreen::requestPage(bool first) {
    std::weak_ptr<PostsScreen> weak = std::static_pointer_cast<PostsScreen>(shared_from_this());
    const std::int64_t board = list->tagID;
    WebService::getCommunityPostsWithtagID(
        board, 1, list->page, 0,
        [weak, first, board](kit::Value reply, kit::Value) {
            auto self = weak.lock();
            if (!self) return;
            const kit::Value& posts = reply["postDetail"];
            self->list->header->endRefreshing();
            // The reply's length decides whether more can be loaded: 15 posts leave the footer
            // ready for another pull, 14 or fewer mark the end.
            if (posts.size() > 14) {
                self->list->footer->endRefreshing();
            } else {
                self->list->footer->endRefreshingWithNoMoreData();
            }
            // A first page goes through the list's own processing, then an empty result shows the
            // type 0 placeholder, while a filled one hides a placeholder left from before. A later
            // page is appended, and a reply without an array adds nothing.
            if (first) {
                self->list->discussDataProcess(posts, board);
                if (self->list->latestArray.empty()) {
                    self->list->noNetworkWithtype(0);
                } else if (self->list->noNetoworkVew) {
                    self->list->noNetoworkVew->hidden = true;
                }
            } else if (posts.isArray()) {
                for (const kit::Value& p : posts.arr()) self->list->latestArray.push(p);
            }
            self->list->showDiscussViewWithAnimate(first);
        },
        [weak, first](const kit::HttpError&) {
            auto self = weak.lock();
            if (!self) return;
            self->list->header->endRefreshing();
            // The footer goes back to ready, not to "no more data", so the page can be asked for
            // again. A failed first page shows the type 1 placeholder; a later one leaves the
            // loaded posts in place and tells the list.
            self->list->footer->endRefreshing();
            if (first) {
                self->list->noNetworkWithtype(1);
            } else {
                self->list->loadMoreFailed();
            }
        });
}

// Both list callbacks ignore their argument, as the board is read from the list.
void PostsScreen::dropViewDidBeginRefreshing(std::int64_t) { requestPage(true); }

void PostsScreen::loadMoreData(std::int64_t) { requestPage(false); }

void PostsScreen::pushToDiscussDetail(std::int32_t postID, const std::string&, std::int32_t index,
                                      const std::string& postUID, const std::string& title, const std::string& content,
                                      bool isFinePost) {
    // Without a navigation controller the tap does nothing.
    if (auto nav = navigationController()) {
        ScreenRouter::push(*nav, "post", "帖子详情",
                           kit::Value{{"postID", postID}, {"postUID", postUID}, {"index", index}, {"title", title},
                                      {"content", content}, {"isFinePost", isFinePost}});
    }
}

void PostsScreen::topicPushWithID(std::int64_t topicID, const std::string& topicTitle) {
    // The topic screen is optional: where none is registered, the tap is ignored. selectTag treats
    // its screen the same way.
    if (auto nav = navigationController(); nav && ScreenRouter::hasScreen("topic")) {
        ScreenRouter::openTopic(*nav, topicID, topicTitle);
    }
}

// The action's name is built into the messages: "删除" gives "删除中..." while the request runs and
// "删除成功" when it succeeds. A status above 0 counts as success; otherwise the reply's own message
// is shown.
void PostsScreen::managePost(std::int64_t postID, std::int64_t handleType, const std::string& content,
                             const std::string& handlename, std::int64_t index) {
    std::weak_ptr<PostsScreen> weak = std::static_pointer_cast<PostsScreen>(shared_from_this());
    kit::ProgressHUD::showWithStatus(handlename + "中...");
    WebService::handlePostWithEtype(
        int(handleType), list->tagID, postID, content, index,
        [weak, handleType, handlename](kit::Value reply, kit::Value) {
            auto self = weak.lock();
            if (!self) return;
            if (reply["status"].intValue() > 0) {
                kit::ProgressHUD::showSuccessWithStatus(handlename + "成功");
                self->list->handlePostWithType(handleType);
                // The table is reloaded here for types from 3 up; for 1 and 2 the list's own
                // handling is all that happens.
                if (handleType > 2) self->list->discussTable->reloadData();
            } else {
                kit::ProgressHUD::showErrorWithStatus(reply["message"].stringValue());
            }
        },
        [](const kit::HttpError&) {});
}

void PostsScreen::selectTag(std::int64_t tagID, const std::string& name) {
    if (auto nav = navigationController(); nav && ScreenRouter::hasScreen("carPlate")) {
        ScreenRouter::push(*nav, "carPlate", name, kit::Value{{"tagID", tagID}, {"platename", name}});
    }
}

// Remembers the latest voice player for viewWillDisappear to stop. It is held weakly, so the
// screen does not keep it alive.
void PostsScreen::getCurrentVoiceView(const std::shared_ptr<ZHRecordTool>& player) { player_ = player; }

}  // namespace client
