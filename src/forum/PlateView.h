#pragma once
// The zones page: the A-Z brand list with the car-club panel, under a
// header holding one button per board group and the visited boards
// ("浏览记录").  A group button drops a grid of the group's boards over the
// header; the letter strip, the club panel and the same button close it.
// Choices go to the delegate, which opens the board, the club or its cheer.

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/View.h"
#include "src/forum/CarPlateView.h"
#include "src/forum/PlateButton.h"
#include "src/forum/PlatePickDelegate.h"
#include "src/forum/PlatePickerView.h"
#include "src/posts/PostTag.h"

namespace client {

class PlateViewDelegate {
public:
    virtual ~PlateViewDelegate() = default;
    virtual void platePick(const PostTag& /*tag*/) {}
    virtual void didSelectedModel(const CarPlateModel& /*model*/, bool /*isOpen*/) {}
};

class PlateView : public kit::View,
                  public kit::CollectionViewDataSource,
                  public kit::CollectionViewDelegate,
                  public PlatePickDelegate,
                  public CarPlateViewDelegate {
public:
    static constexpr int kFirstGroupTag = 200;
    static constexpr double kGroupRowHeight = 90;
    static constexpr const char* kDropDownCell = "plateTags_choose";
    static constexpr const char* kVisitedCell = "plateScanHistory";
    static constexpr const char* kVisitedHeader = "plateScanHistoryHeader";
    static constexpr const char* kVisitedFooter = "plateScanHistoryFooter";

    static std::shared_ptr<PlateView> initWithFrame(const kit::Rect& frame);
    explicit PlateView(const kit::Rect& frame) : kit::View(frame) {}
    ~PlateView() override;
    std::string_view className() const override { return "PlateView"; }

    std::shared_ptr<kit::Button> themeBtn;
    std::shared_ptr<kit::Button> carBtn;
    std::shared_ptr<kit::View> themeArea;
    std::shared_ptr<kit::CollectionView> tagCollection;
    std::shared_ptr<kit::CollectionView> scanCollection;
    std::vector<PostTag> currentTagArray;
    std::vector<std::string> titleArray;
    std::shared_ptr<PlateButton> selectedButton;
    std::vector<PostTag> scanItems;
    std::weak_ptr<PlateViewDelegate> delegate;
    std::shared_ptr<PlatePickerView> platePicker;
    std::shared_ptr<CarPlateView> carPlate;
    std::vector<std::vector<PostTag>> totalData;

    // Rebuilds the groups and the header from the stored board tree.
    void reloadData();
    void reloadScanHistory();
    void getConfigData();
    void addItems();
    void tagChoose(PlateButton& button);
    void tagChanged(PlateButton& button);
    void indexScroll();
    void cleanScanHistory();
    void themeAction();
    void carAction();
    static double widthForString(const std::string& text, double fontSize);
    bool dropDownOpen() const { return selectedButton && selectedButton->isSelected(); }
    std::shared_ptr<PlateButton> groupButton(int group) const;

    void platePick(const PostTag& tag) override;
    void didSelectedModel(const CarPlateModel& model, bool isOpen) override;
    void carPlatePanelHiddenSet(bool hidden) override;

    int numberOfItems(kit::CollectionView& view, int section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView& view, const kit::IndexPath& ip) override;
    std::shared_ptr<kit::CollectionReusableView> viewForSupplementary(kit::CollectionView& view, const std::string& kind,
                                                                      const kit::IndexPath& ip) override;
    std::optional<kit::Size> sizeForItem(kit::CollectionView& view, const kit::IndexPath& ip) override;
    std::optional<kit::Size> referenceSizeForHeader(kit::CollectionView& view, int section) override;
    void didSelectItem(kit::CollectionView& view, const kit::IndexPath& ip) override;

private:
    void build();
    void followBrandList();
    void fillVisitedHeader(kit::CollectionReusableView& header);
    void fillVisitedFooter(kit::CollectionReusableView& footer);

    kit::ObserverToken historyObserver_;
    kit::ObserverToken indexObserver_;
    std::weak_ptr<kit::ScrollView> followedTable_;
};

}  // namespace client
