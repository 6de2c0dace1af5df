#pragma once
// A brand's car clubs: the A-Z brand list with a panel that slides in from
// the right when a brand is tapped, listing the brand's open clubs and, in a
// section that folds, the clubs still to be opened.  The panel follows a
// horizontal drag; 80 points or more to the right put it away.  It tells its
// delegate each time it is shown or hidden.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"
#include "src/forum/CarPlateModel.h"
#include "src/ui/BrandListView.h"
#include "src/ui/NoCarView.h"

namespace client {

class CarPlateViewDelegate {
public:
    virtual ~CarPlateViewDelegate() = default;
    virtual void didSelectedModel(const CarPlateModel& /*model*/, bool /*isOpen*/) {}
    // The panel was just shown (hidden false) or put away (true).
    virtual void carPlatePanelHiddenSet(bool /*hidden*/) {}
};

class CarPlateView : public kit::View,
                     public kit::TableViewDataSource,
                     public kit::TableViewDelegate,
                     public kit::GestureRecognizerDelegate,
                     public BrandListDelegate {
public:
    static constexpr double kPanelLeft = 60;
    static constexpr double kHideDistance = 80;
    static constexpr double kSlideSeconds = 0.3;

    static std::shared_ptr<CarPlateView> initWithFrame(const kit::Rect& frame);
    explicit CarPlateView(const kit::Rect& frame) : kit::View(frame) {}
    std::string_view className() const override { return "CarPlateView"; }

    double rightCenter = 0;
    std::vector<kit::Value> openArray;
    std::vector<kit::Value> unOpenArray;
    bool showUnOpen = true;
    std::shared_ptr<NoCarView> notCarView;
    std::shared_ptr<kit::ImageView> morePlateImage;
    std::weak_ptr<CarPlateViewDelegate> delegate;
    std::shared_ptr<BrandListView> carbrand;
    std::shared_ptr<kit::TableView> rightTableView;

    void didSelectedBrandID(const std::string& brandId) override;
    void loadBrandAllCarWithBiz_id(const std::string& brandId);
    void showCar();
    void hideCar();
    // Puts the panel away without the slide.
    void hideCarAtOnce();
    void panGes(kit::PanGestureRecognizer& pan);
    void more();
    // A brand's clubs are on their way.
    bool isLoading() const { return answeredSerial_ != loadSerial_; }

    bool shouldBegin(kit::GestureRecognizer& recognizer) override;

    int numberOfSections(kit::TableView& table) override;
    int numberOfRows(kit::TableView& table, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    std::optional<double> heightForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    std::optional<double> heightForHeader(kit::TableView& table, int section) override;
    std::optional<double> heightForFooter(kit::TableView& table, int section) override;
    std::shared_ptr<kit::View> viewForHeader(kit::TableView& table, int section) override;
    void didSelectRow(kit::TableView& table, const kit::IndexPath& ip) override;

private:
    void build();
    void setPanelHidden(bool hidden);
    double panelWidth() const;

    // Which load a reply answers; an older reply is dropped.
    std::uint64_t loadSerial_ = 0;
    std::uint64_t answeredSerial_ = 0;
    // The brand whose clubs the lists hold.
    std::string shownBrand_;
};

}  // namespace client
