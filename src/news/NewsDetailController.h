#pragma once
// A stand-in article screen: a picture on cyan and a button that swaps it,
// within its parent, for the screen that opened it (sliding that one in
// from the left).  Nothing opens it yet.

#include <memory>

#include "src/news/NewsCommonController.h"

namespace client {

class NewsDetailController : public NewsCommonController {
public:
    std::string_view className() const override { return "NewsDetailController"; }

    // The screen to return to.
    std::weak_ptr<NewsCommonController> popController;

    void viewWillAppear(bool animated) override;
    void viewDidLoad() override;
    void back() override;
};

}  // namespace client
