#pragma once
// The news tab's root screen.  For now it checks for an app update once,
// opens the article of an opened push message and tells the delegate that
// the news tab has been seen (the in-app notice banner waits for that).

#include <functional>

#include "kit/foundation/NotificationCenter.h"
#include "src/ui/BaseViewController.h"

namespace client {

class NewsViewController : public BaseViewController {
public:
    std::string_view className() const override { return "NewsViewController"; }

    // The update check the view's first load runs; the app sets it when it
    // builds the tabs, before any view loads (and before its delegate exists).
    std::function<void()> checkVersion;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // Opens the stored news payload, if any, and clears it.
    void handlePushInfo();

private:
    kit::ObserverToken topicPostObserver_;
};

}  // namespace client
