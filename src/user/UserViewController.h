#pragma once
// The user tab's root screen.  For now: the signed-in user's name, the
// message entry with the unread community-message count, the message centre
// opened from a push message, and the tab badge hidden when the user reads
// the messages or signs in or out.

#include <memory>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "src/ui/BaseViewController.h"

namespace client {

class UserViewController : public BaseViewController {
public:
    std::string_view className() const override { return "UserViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    // Opens the message centre for a stored message payload and clears it.
    void handlePushInfo();
    void openMessageCenter();
    // Reads the user record again.
    void reloadUserInfo();
    void updateMessageBadge();

    const std::shared_ptr<kit::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<kit::Label>& messageBadge() const { return messageBadge_; }

private:
    void hideTabBadge();

    std::shared_ptr<kit::Label> nameLabel_;
    std::shared_ptr<kit::Button> messageButton_;
    std::shared_ptr<kit::Label> messageBadge_;
    kit::ObserverToken passPostObserver_;
    kit::ObserverToken topicPostObserver_;
    kit::ObserverToken loginObserver_;
    kit::ObserverToken logoutObserver_;
};

}  // namespace client
