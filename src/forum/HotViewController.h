#pragma once
// The discover (community) tab's root screen.  For now it opens the post,
// topic or live room of an opened push message and hides its tab's badge.

#include "kit/foundation/NotificationCenter.h"
#include "src/ui/BaseViewController.h"

namespace client {

class HotViewController : public BaseViewController {
public:
    std::string_view className() const override { return "HotViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    // Opens what the stored community payload points at and clears it.
    void handlePushInfo();

private:
    kit::ObserverToken topicPostObserver_;
};

}  // namespace client
