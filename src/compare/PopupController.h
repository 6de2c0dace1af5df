#pragma once
// Shows one card centred over a dimmed background; a tap on the background
// dismisses it.

#include <memory>

#include "kit/ui/ViewController.h"

namespace client {

class PopupController : public kit::ViewController {
public:
    explicit PopupController(std::shared_ptr<kit::View> card);
    std::string_view className() const override { return "PopupController"; }
    void viewDidLoad() override;

    const std::shared_ptr<kit::View>& card() const { return card_; }
    void tapBackground();

private:
    std::shared_ptr<kit::View> card_;
};

}  // namespace client
