/*
 * Shows one user's posts in a single list, reusing the inherited sending with a request for
 * pf_uid; username must be set before initView reads it.
 */
#include "src/user/DiscussHistroyController.h"

#include "kit/foundation/Screen.h"
#include "src/net/WebService.h"

namespace client {

void DiscussHistroyController::initView() {
    setTitle(username);
    const kit::Screen& screen = kit::Screen::main();
    myPostView = makePostList({0, 64, screen.width, screen.height - 64});
    view()->addSubview(myPostView);
}

void DiscussHistroyController::discussRequestWithType(int type) {
    // Page and uid are copied, so the request does not depend on later changes.
    const std::int64_t page = myPostView->page;
    const std::string uid = pf_uid;
    sendPosts(
        type,
        [page, uid](Success s, Failure f) { WebService::getUserDiscussionPostsWithOp_type(6, page, uid, s, f); },
        false);
}

}  // namespace client
