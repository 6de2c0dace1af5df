#pragma once
// A refresh control that lives outside the scroll view it watches (a screen
// adds it to its own view): normal, will refresh (pulled far enough, finger
// still down) or refreshing.

#include <memory>

#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"

namespace client {

class BaseRefreshView : public kit::View {
public:
    enum RefreshState : int { Normal = 0, WillRefresh = 1, Refreshing = 2 };

    ~BaseRefreshView() override;
    std::string_view className() const override { return "BaseRefreshView"; }

    std::shared_ptr<kit::ScrollView> scrollView() const { return scrollView_.lock(); }
    // Watches the scroll view's offset until this view leaves its superview.
    void setScrollView(const std::shared_ptr<kit::ScrollView>& scroll);

    bool isRefreshing = false;
    int refreshState() const { return refreshState_; }
    virtual void setRefreshState(int state) { refreshState_ = state; }

    virtual void beginRefreshing() { setRefreshState(Refreshing); }
    virtual void endRefreshing() { setRefreshState(Normal); }

protected:
    // Every offset change, and the finger touching or leaving.
    virtual void scrollViewDidMove(kit::ScrollView&) {}
    void didMoveToSuperview() override;

private:
    void stopObserving();
    std::weak_ptr<kit::ScrollView> scrollView_;
    int refreshState_ = Normal;
};

}  // namespace client
