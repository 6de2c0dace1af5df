#pragma once
// The award pop-up shown when a reply says a new achievement was earned: a
// plain card with the achievement's title, description and icon and the
// buttons "暂不领取" and "领取奖励" over a view.  It keeps the reply it was
// shown with.

#include <memory>

#include "kit/foundation/Value.h"
#include "kit/ui/View.h"

namespace client {

class GetAchivementView : public kit::View {
public:
    explicit GetAchivementView(const kit::Rect& frame);
    std::string_view className() const override { return "GetAchivementView"; }

    // Shows the reply's "awards" over the view.
    void showInView(const std::shared_ptr<kit::View>& view, const kit::Value& data);
    // The whole reply given to showInView (null before).
    const kit::Value& data() const { return data_; }

private:
    kit::Value data_;
};

}  // namespace client
