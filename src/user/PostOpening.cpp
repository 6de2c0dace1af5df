/*
 * Guards the opening of a post from a list row, then pushes the "post" screen with the row's
 * values as parameters.
 */
#include "src/user/PostOpening.h"

#include "kit/ui/ProgressHUD.h"
#include "src/ui/ScreenRouter.h"

namespace client {

void openListedPost(kit::NavigationController* nav, const PostToOpen& post) {
    // Tested before nav, so the message for a deleted post appears even without a navigation
    // controller.
    if (post.userName.empty()) {
        kit::ProgressHUD::showErrorWithStatus("此贴已被删除");
        return;
    }
    if (!nav) return;
    // The screen's title is built from the author, so "Ann" gives "Ann的主题"; the post's own title
    // goes separately under "title".
    const std::string title = post.userName + "的主题";
    auto shown = ScreenRouter::push(*nav, "post", title,
                                    kit::Value{{"postID", post.postID},
                                               {"isFinePost", post.isFinePost},
                                               {"index", post.index},
                                               {"postUID", post.postUID},
                                               {"title", post.title},
                                               {"content", post.content}});
    shown->setTitle(title);
}

}  // namespace client
