#pragma once
// Shows one card centred over a dimmed background laid over the window; a
// tap on the background dismisses it unless closesOnBackgroundTap is off.  While shown the pop-up keeps itself
// alive, so a caller may let go of it once it is on screen.

#include <memory>

#include "kit/ui/ViewController.h"

namespace client {

class PopupController : public kit::ViewController {
public:
    explicit PopupController(std::shared_ptr<kit::View> card);
    std::string_view className() const override { return "PopupController"; }
    void viewDidLoad() override;

    const std::shared_ptr<kit::View>& card() const { return card_; }
    // Off for cards that must be answered through their own buttons.
    bool closesOnBackgroundTap = true;
    // Off for a card placed on the screen by its own frame.
    bool centresCard = true;
    void tapBackground();
    // Escape closes the pop-up as a tap beside its card would; one that
    // must be answered stays, and the screen beneath stays with it.
    bool accessibilityPerformEscape() override;
    // Lays the pop-up over the window of `host` (or over host itself).
    void showOver(kit::View& host);
    // Fades out and leaves.
    void dismiss();
    // Dismisses the pop-up that shows `view` (the card or a view inside
    // it); false when no pop-up shows it.
    static bool hideView(const kit::View& view);

private:
    std::shared_ptr<kit::View> card_;
    bool leaving_ = false;
};

}  // namespace client
