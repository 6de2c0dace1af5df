#pragma once
// The condition page of the car tab: price slider, brand countries, origin
// and the results bar that counts the matching series.  The state lives in
// CarConditionState; this view maps taps and slider reports onto it.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "src/cars/CarConditionState.h"
#include "src/cars/JLDoubleSlider.h"

namespace client {

class CarConditionView : public kit::View,
                         public PriceVolueChangeDelegate {
public:
    // Built by make(); opens the results through `openResults` with the
    // data of the "carFilterResults" target.
    static std::shared_ptr<CarConditionView> make(const kit::Rect& frame,
                                                  std::function<void(const kit::Value&)> openResults);
    explicit CarConditionView(const kit::Rect& frame);
    std::string_view className() const override { return "CarConditionView"; }

    void minVolue(const std::string& min, const std::string& max) override;
    void finalminVolue(const std::string& min, const std::string& max) override;

    void countryClicked(kit::Button& b);
    void tagBtnClicked(kit::Button& b);
    void filterClicked();
    void resettingClicked();
    // Sends the count of the current conditions.
    void conditionSelectCarloadNetWorkData();

    CarConditionState state;
    std::shared_ptr<kit::ScrollView> carConditionScroll;
    std::shared_ptr<JLDoubleSlider> slider;
    std::shared_ptr<kit::Label> priceNumLab;
    std::vector<std::shared_ptr<kit::Button>> countryAllBtnArr;
    std::vector<std::shared_ptr<kit::Button>> madeBtns;
    std::shared_ptr<kit::View> filterView;
    std::shared_ptr<kit::Button> filterBtn;
    std::shared_ptr<kit::Label> filterLab;
    std::shared_ptr<kit::ActivityIndicator> indicator;
    std::shared_ptr<kit::Button> resettingBtn;
    bool filterAnimate = false;

private:
    void build();
    void showBar(const CarConditionState::Bar& bar);
    void placeBar();

    std::function<void(const kit::Value&)> openResults_;
    std::shared_ptr<kit::Button> tmpMadeBtn_;
    // Only the newest count writes the bar: an older reply counts
    // conditions no longer chosen.
    std::uint64_t countSerial_ = 0;
};

}  // namespace client
