#pragma once
// The series table as a panel beside a brand index: it waits off the right
// edge, slides in when a brand is tapped, and slides out when dragged far
// enough right or when "HideView" is posted.

#include <memory>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/View.h"
#include "src/cars/CarSeriesTable.h"

namespace client {

class CarSeriesPanel : public CarSeriesTable, public kit::GestureRecognizerDelegate {
public:
    // How far right of its shown place a released panel must be to slide out.
    static constexpr double kHideDistance = 80;

    // The panel's centre x where it is shown.
    double rightCenter = 0;

    void showCar();
    void hideCar();
    void panGestuan(kit::PanGestureRecognizer& pan);

    // GestureRecognizerDelegate: only a mostly sideways drag moves the panel.
    bool shouldBegin(kit::GestureRecognizer& recognizer) override;

protected:
    // Builds the hidden panel into `parent`, from `top` down `height` points.
    void buildPanel(kit::View& parent, double top, double height, const std::shared_ptr<CarSeriesPanel>& self);

private:
    kit::Rect shownFrame() const;
    kit::Rect hiddenFrame() const;

    double top_ = 0;
    double height_ = 0;
    kit::ObserverToken hideViewObserver_;
};

}  // namespace client
