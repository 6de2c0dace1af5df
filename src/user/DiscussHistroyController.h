#pragma once
// Another user's posts: one list titled with their name, paged by the list's
// own page counter; everything else as on the my-posts screen.

#include <string>

#include "src/user/MyPostController.h"

namespace client {

class DiscussHistroyController : public MyPostController {
public:
    std::string_view className() const override { return "DiscussHistroyController"; }

    std::string pf_uid;
    std::string username;

    void initView() override;
    void discussRequestWithType(int type) override;
};

}  // namespace client
