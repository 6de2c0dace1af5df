#pragma once
// The small refresh icon of the user's home page and a board's post list:
// outside the scroll view, it slides down with the pull (at most 90 points),
// turns with it, and spins while the screen reloads.

#include <functional>
#include <memory>

#include "kit/ui/ImageView.h"
#include "src/ui/BaseRefreshView.h"

namespace client {

class TimeLineRefreshHeader : public BaseRefreshView {
public:
    static constexpr const char* kRotateAnimationKey = "RotateAnimationKey";
    // How far the icon travels and the pull that arms it.
    static constexpr double kPullLimit = 90;

    // Sized to its icon and centred at the point.
    static std::shared_ptr<TimeLineRefreshHeader> refreshHeaderWithCenter(kit::Point center);

    TimeLineRefreshHeader();
    std::string_view className() const override { return "TimeLineRefreshHeader"; }

    std::shared_ptr<kit::ImageView> imageView;
    std::function<void()> refreshingBlock;

    void updateRefreshHeaderWithOffsetY(double y);
    void setRefreshState(int state) override;
    void beginRefreshing() override;

protected:
    void scrollViewDidMove(kit::ScrollView& scroll) override;
};

}  // namespace client
