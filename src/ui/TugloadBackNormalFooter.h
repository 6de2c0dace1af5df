#pragma once
// The load-more footer that list screens create: the state label with an
// arrow (turned down while idle, up while pulling) and a spinner while loading.

#include <memory>

#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/ImageView.h"
#include "src/ui/TugloadBackStateFooter.h"

namespace client {

class TugloadBackNormalFooter : public TugloadBackStateFooter {
public:
    std::string_view className() const override { return "TugloadBackNormalFooter"; }

    // Made on first use and owned by the footer as subviews.
    std::shared_ptr<kit::ImageView> arrowView();
    std::shared_ptr<kit::ActivityIndicator> loadingView();
    kit::ActivityIndicator::Style activityIndicatorViewStyle() const { return indicatorStyle_; }
    // The next use of the indicator makes one of the new style.
    void setActivityIndicatorViewStyle(kit::ActivityIndicator::Style style);

    void setState(int state) override;

protected:
    void prepare() override;
    void placeSubviews() override;

private:
    kit::ActivityIndicator::Style indicatorStyle_ = kit::ActivityIndicator::Style::Gray;
    std::weak_ptr<kit::ImageView> arrowView_;
    std::weak_ptr<kit::ActivityIndicator> loadingView_;
};

}  // namespace client
