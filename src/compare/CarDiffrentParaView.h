#pragma once
// The "我发现以下信息不准确" pop-up: the model and the parameter a user thinks
// is wrong, with "取消" and "确定".  It stays open until the report is
// answered; while one is under way, further "确定" taps send nothing.

#include <cstdint>
#include <memory>

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "src/compare/CarDiffrentParaViewDelegate.h"

namespace client {

class CarDiffrentParaView : public kit::View {
public:
    static constexpr double kCardWidth = 300;
    static constexpr double kCardHeight = 200;
    static constexpr double kAnimation = 0.3;

    explicit CarDiffrentParaView(const kit::Rect& frame);
    std::string_view className() const override { return "CarDiffrentParaView"; }

    std::shared_ptr<kit::View> backView;
    std::shared_ptr<kit::Label> carLabel;
    std::shared_ptr<kit::Label> paraLabel;
    std::shared_ptr<kit::Button> cancelBtn;
    std::shared_ptr<kit::Button> certainBtn;
    std::int64_t reportCarID = 0;
    std::weak_ptr<CarDiffrentParaViewDelegate> delegate;
    // A report was sent and has not been answered yet.
    bool reportPending = false;

    // Centres the card on a point of this view.
    void centerCard(kit::Point center);
    void showCarName(const std::string& carName, const std::string& paraName);
    void dismiss();
    void certain();

private:
    void build();
};

}  // namespace client
