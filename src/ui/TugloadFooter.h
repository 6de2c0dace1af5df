#pragma once
// The base of the load-more footers: 34 points high, hidden while the list
// has no rows (told by the scroll view's reload hook), with the early-load
// distance that the back footer acts on.

#include <memory>

#include "src/net/PageRows.h"
#include "src/ui/TugloadComponent.h"

namespace client {

class TugloadFooter : public TugloadComponent {
public:
    // A footer of the given class with its target and action, e.g.
    // footerWithRefreshingTarget<TugloadBackNormalFooter>(screen, &Screen::loadMore).
    template <class Footer, class T, class Action>
    static std::shared_ptr<Footer> footerWithRefreshingTarget(const std::shared_ptr<T>& target, Action action) {
        auto footer = create<Footer>();
        footer->setRefreshingTarget(target, action);
        return footer;
    }
    template <class Footer>
    static std::shared_ptr<Footer> footerWithRefreshingBlock(std::function<void()> block) {
        auto footer = create<Footer>();
        footer->refreshingBlock = std::move(block);
        return footer;
    }

    std::string_view className() const override { return "TugloadFooter"; }

    double ignoredScrollViewContentInsetBottom = 0;
    // Points before the end of the content at which loading starts early.
    double normalRefreshOffY = 0;
    void setNormalRefreshOffY(double distance) { normalRefreshOffY = distance; }
    bool isAutomaticallyHidden() const { return automaticallyHidden_; }
    void setAutomaticallyHidden(bool on) { automaticallyHidden_ = on; }
    void setIgnoredScrollViewContentInsetBottom(double inset) { ignoredScrollViewContentInsetBottom = inset; }

    // The list is complete: state 5 at once.
    void endRefreshingWithNoMoreData() { setState(NoMoreData); }
    // The older name: under a collection view it waits 0.1 s first.
    void noticeNoMoreData();
    void resetNoMoreData() { setState(Idle); }
    // A load that brought `rows` rows ends: after the last page the list is
    // complete, after a full one (a refresh of a complete list too) the
    // footer can load again.
    void endRefreshingForPage(std::size_t rows) {
        if (isLastPage(rows)) {
            endRefreshingWithNoMoreData();
            return;
        }
        if (state() == NoMoreData) resetNoMoreData();
        endRefreshing();
    }

protected:
    void prepare() override;
    void didAttach(kit::ScrollView& scroll) override;

private:
    bool automaticallyHidden_ = true;
};

}  // namespace client
