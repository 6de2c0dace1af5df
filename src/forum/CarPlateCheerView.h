#pragma once
// The pop-up after a cheer: "助力成功!", the club's name, a dial whose
// pointer swings to the club's new progress, the count and how many cheers
// are still needed.

#include <memory>
#include <string>

#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "src/forum/CarPlateModel.h"
#include "src/ui/BaseAlertView.h"

namespace client {

class CarPlateCheerView : public BaseAlertView {
public:
    static constexpr double kSwingSeconds = 1.5;
    static constexpr double kSwingDelay = 0.6;

    explicit CarPlateCheerView(const kit::Rect& frame);
    std::string_view className() const override { return "CarPlateCheerView"; }

    std::shared_ptr<kit::ImageView> pointer;
    std::shared_ptr<kit::Label> nameLabel;
    std::shared_ptr<kit::Label> descriptionLabel;
    std::shared_ptr<kit::Label> numberLabel;
    std::shared_ptr<kit::Label> maxTextLabel;

    // The club as it stands with the cheer just made counted.
    void showWithModel(const CarPlateModel& model);
    // The pointer's turn for a count out of max: 0.04π empty, 0.96π full;
    // a club that needs no cheers shows a full dial.
    static double pointerAngle(std::int64_t cheers, std::int64_t max);

private:
    void mainLayout();
    std::shared_ptr<kit::Label> getLabelWithTitle(const std::string& title, const kit::Color& textColor,
                                                  const kit::Font& font, const kit::Rect& frame);
};

}  // namespace client
