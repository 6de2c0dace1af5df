#pragma once
// The condition page of the car tab: price slider, brand countries, size
// class or body type, origin and the results bar that counts the matching
// series.  The state lives in CarConditionState; this view maps taps and the
// controls' reports onto it.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "src/cars/CarConditionState.h"
#include "src/cars/JLDoubleSlider.h"
#include "src/cars/RankScrollView.h"
#include "src/cars/SelectRankView.h"
#include "src/ui/BaseScrollView.h"
#include "src/ui/Beakpane.h"

namespace client {

class CarConditionView : public kit::View,
                         public PriceVolueChangeDelegate,
                         public SelectSuvRankDelegate,
                         public SelectRankDelegate {
public:
    // Built by make(); opens the results through `openResults` with the
    // data of the "carFilterResults" target.
    static std::shared_ptr<CarConditionView> make(const kit::Rect& frame,
                                                  std::function<void(const kit::Value&)> openResults);
    explicit CarConditionView(const kit::Rect& frame);
    std::string_view className() const override { return "CarConditionView"; }
    static constexpr int kTypeFirstTag = 300;
    static constexpr int kBadgeFirstTag = 400;

    void minVolue(const std::string& min, const std::string& max) override;
    void finalminVolue(const std::string& min, const std::string& max) override;
    // The SUV strip's report.
    void selectIndex(int index, std::vector<kit::ButtonPtr>& rankBtnArr, const kit::ButtonPtr& selectBtn) override;
    // The pop-over's report.
    void selectRankWithArr(const std::vector<kit::ButtonPtr>& arr, const kit::ButtonPtr& nowBtn) override;

    void carTypeClicked(kit::Button& b);
    void countryClicked(kit::Button& b);
    void tagBtnClicked(kit::Button& b);
    void filterClicked();
    void resettingClicked();
    // Sends the count of the current conditions.
    void conditionSelectCarloadNetWorkData();

    CarConditionState state;
    std::shared_ptr<BaseScrollView> carConditionScroll;
    std::shared_ptr<JLDoubleSlider> slider;
    std::shared_ptr<kit::Label> priceNumLab;
    std::vector<std::shared_ptr<kit::Button>> countryAllBtnArr;
    std::vector<std::shared_ptr<kit::Button>> madeBtns;
    // The class block: the SUV strip, the four type buttons (tags 300 to 303)
    // with their count badges (400 to 403) and the pop-over under them.
    std::shared_ptr<kit::View> rankView;
    std::shared_ptr<RankScrollView> suvRankView;
    std::vector<kit::ButtonPtr> typeBtnArr;
    std::vector<kit::ButtonPtr> suvBtnArr;
    kit::ButtonPtr typeBtn;
    std::vector<kit::ButtonPtr> otherRankArr;
    int rankIndex = 0;
    std::shared_ptr<SelectRankView> sRankView;
    std::shared_ptr<Beakpane> popover;
    std::vector<kit::Point> arrowArr;
    std::shared_ptr<kit::View> filterView;
    std::shared_ptr<kit::Button> filterBtn;
    std::shared_ptr<kit::Label> filterLab;
    std::shared_ptr<kit::ActivityIndicator> indicator;
    // Shown beside a count with matches: the bar opens them.
    std::shared_ptr<kit::ImageView> arrowImg;
    std::shared_ptr<kit::Button> resettingBtn;
    bool filterAnimate = false;

private:
    void build();
    void buildRankView(double width);
    void clearBodyType();
    // A type button's picture (tags 300 to 303), plain or chosen.
    static kit::ImagePtr typePicture(int tag, bool chosen);
    // The count badge of a type button: the picture for `chosen` options, none for 0.
    void setBadge(const kit::Button& type, std::size_t chosen);
    static void bounceTargetView(kit::View& v);
    // A white block with its title and the line under it.
    static std::shared_ptr<kit::View> block(const kit::Rect& frame, const std::string& title);
    void showBar(const CarConditionState::Bar& bar);
    void placeBar();

    std::function<void(const kit::Value&)> openResults_;
    std::shared_ptr<kit::Button> tmpMadeBtn_;
    // Only the newest count writes the bar: an older reply counts
    // conditions no longer chosen.
    std::uint64_t countSerial_ = 0;
};

}  // namespace client
