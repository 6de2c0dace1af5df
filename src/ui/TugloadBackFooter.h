#pragma once
// The footer that sits just under the content and holds the early-load rule:
// while the network is reachable it starts loading as soon as a drag brings
// the end of the content within normalRefreshOffY; otherwise (or with a
// distance of 0) the person has to pull past the end by the footer's height
// and let go.  While loading it widens the bottom inset so it stays in view.

#include <cstdint>

#include "src/ui/TugloadFooter.h"

namespace client {

class TugloadBackFooter : public TugloadFooter {
public:
    std::string_view className() const override { return "TugloadBackFooter"; }

    std::int64_t lastRefreshCount = 0;
    double lastBottomDelta = 0;
    // normalRefreshOffY while the network is reachable, else 0.
    double currentRefreshY = 0;

    void setState(int state) override;
    // The page has arrived: idle again 0.1 s later.
    void endRefreshing() override;

    // How far the content reaches beyond the visible area (negative when shorter).
    double heightForContentBreakView() const;
    // The offset at which the end of the content reaches the bottom of the visible area.
    double happenOffsetY() const;

protected:
    void didAttach(kit::ScrollView& scroll) override;
    void scrollViewContentOffsetDidChange() override;
    void scrollViewContentSizeDidChange() override;

private:
    bool earlyMode() const { return currentRefreshY != 0; }
    void placeUnderContent();
};

}  // namespace client
