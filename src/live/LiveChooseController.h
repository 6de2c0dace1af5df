#pragma once
// "我要直播": a signed-in user prepares a broadcast.  A title, an optional
// cover (camera or album), the stream quality, and either going live now or
// booking a time within the next day.  Going live creates the room and
// opens the broadcaster screen; an unfinished earlier room is offered to be
// continued or closed; a booking returns to the list.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/media/ImagePickerController.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/RovoSegment.h"

namespace client {

class LiveChooseController : public BaseViewController,
                             public RovoSegmentDelegate,
                             public kit::AlertViewDelegate,
                             public kit::PickerViewDataSource,
                             public kit::PickerViewDelegate,
                             public kit::ImagePickerControllerDelegate,
                             public kit::TextFieldDelegate {
public:
    static constexpr int kStandardRate = 250000;
    static constexpr int kHighRate = 800000;
    static constexpr std::size_t kTitleUnits = 20;
    static constexpr std::int64_t kEarliestBooking = 600;
    static constexpr std::int64_t kLatestBooking = 86400;
    static constexpr int kListToggleTag = 700;
    static constexpr int kStandardTag = 701;
    static constexpr int kHighTag = 702;
    static constexpr const char* kCoverFile = "selfCar.jpg";
    std::string_view className() const override { return "LiveChooseController"; }

    // 0 go live now, 1 book.
    std::int64_t currentIndex = 0;
    int liveRate = kStandardRate;
    std::int64_t liveOrientation = 0;
    // Seconds from the current minute to the booked time, as the picker last showed.
    std::int64_t orderTime = 0;
    bool chooseImage = false;
    std::string imageUrlString;
    std::string currentLiveID;
    std::vector<std::string> dayArray, hourArray, minuteArray;

    std::shared_ptr<RovoSegment> segment;
    std::shared_ptr<kit::ScrollView> scroll;
    std::shared_ptr<kit::ImageView> bgImageView;
    std::shared_ptr<kit::View> statusBadge;
    std::shared_ptr<kit::Label> statusLabel;
    std::shared_ptr<kit::TextField> textField;
    std::shared_ptr<kit::View> definitionView;
    std::shared_ptr<kit::Label> definitionTitleLabel, stantardDefinitionLabel, highDefinitionLabel;
    std::shared_ptr<kit::ImageView> chooseStatusImageView, currentImageView;
    std::shared_ptr<kit::PickerView> datePicker;
    std::shared_ptr<kit::Button> liveBtn;
    std::shared_ptr<kit::Label> liveLabel, orderLabel;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void selectIndex(std::int64_t index) override;
    void liveAction();
    void addImage();
    void titleAction(int tag);

    // The booked clock time the picker shows now (seconds since 1970);
    // nothing before the picker first moves.
    std::optional<double> chosenTime() const { return chosenTime_; }
    // Seconds from the current minute to a clock time.
    static std::int64_t secondsAhead(double clockTime);

    int numberOfComponents(kit::PickerView&) override { return 3; }
    int numberOfRows(kit::PickerView&, int component) override;
    std::shared_ptr<kit::View> viewForRow(kit::PickerView& p, int row, int component,
                                          std::shared_ptr<kit::View> reusing) override;
    std::optional<std::string> titleForRow(kit::PickerView&, int row, int component) override;
    std::optional<double> widthForComponent(kit::PickerView& p, int) override;
    void didSelectRow(kit::PickerView& p, int row, int component) override;

    bool shouldChangeCharactersInRange(kit::TextField& field, kit::TextRange range,
                                       const std::string& replacement) override;
    void alertViewClickedButtonAtIndex(kit::AlertView& alert, int index) override;
    void imagePickerDidFinishPicking(kit::ImagePickerController& picker, const kit::PickedMedia& media) override;
    void imagePickerDidCancel(kit::ImagePickerController& picker) override;

    // Writes the cover to the documents folder and shows it; false when it
    // cannot be encoded, written or read back.
    bool storeCover(const kit::ImagePtr& picture);

private:
    void initData();
    void initView();
    void layOutCover(double w, double h);
    void layOutDefinitions(double w, double h);
    void layOutTips(double w);
    void uploadCover();
    void proceed();
    void startLive();
    void orderLive();
    void closeEarlierLive();
    void pushAnchor(const std::string& liveID, int rate);
    void chooseRate(int rate);
    std::shared_ptr<LiveChooseController> self();

    std::optional<double> chosenTime_;
};

}  // namespace client
