#pragma once
// A stand-in article screen: a picture on cyan and a button that returns to
// the screen that opened it.  Nothing opens it yet.

#include <memory>

#include "kit/ui/ImageView.h"
#include "kit/ui/ViewController.h"

namespace client {

class NewsDetailController : public kit::ViewController {
public:
    std::string_view className() const override { return "NewsDetailController"; }

    std::shared_ptr<kit::ImageView> imageView;
    // The screen to return to.
    std::weak_ptr<kit::ViewController> popController;

    void viewWillAppear(bool animated) override;
    void viewDidLoad() override;
    void back();
};

}  // namespace client
