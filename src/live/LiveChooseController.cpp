/*
 * Sets up a live room (cover, title, quality, and a start now or at a booked time) and sends it to
 * the service. currentIndex holds the mode, 0 for now and 1 for booking, and decides both the
 * layout and the request. liveAction checks the input, uploads a picked cover and goes on through
 * proceed to startLive or orderLive. A started room ends in pushAnchor, which opens the
 * broadcasting screen; a booking closes this one. initData must run before initView, because the
 * picker takes its rows from the arrays filled there.
 */
#include "src/live/LiveChooseController.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "kit/foundation/Clock.h"
#include "kit/foundation/DateFormat.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/ImageCodec.h"
#include "kit/media/ImageLoader.h"
#include "kit/services/Analytics.h"
#include "kit/ui/Application.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/live/LiveAnchorController.h"
#include "src/net/AccountRequest.h"
#include "src/net/WebService.h"
#include "src/session/MyQNUploadManager.h"
#include "src/session/PhotoSources.h"
#include "src/session/Users.h"
#include "src/ui/ColorExtensions.h"

namespace client {

namespace {

const char* const kChoosePage = "Live_Choose_Page";
// Room for the time picker: it is 80 high and starts 20 below the cover, so moving the quality
// list by 100 leaves 20 between the two.
constexpr double kModeShift = 100;
constexpr double kRowHeight = 40;
// The cover is kept and sent at this JPEG quality.
constexpr double kCoverQuality = 0.6;

std::string twoDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// Builds a tip paragraph with height 0 and then gives it the height its text needs. Measuring
// comes last because font, line spacing and width all change the result; 1e6 stands for no height
// limit.
std::shared_ptr<kit::Label> tipLabel(double y, double w, const std::string& text) {
    auto label = std::make_shared<kit::Label>(kit::Rect{16, y, w - 32, 0});
    label->numberOfLines = 0;
    label->font = kit::Font::system(13);
    label->textColor = kit::Color::lightGray();
    label->textAlignment = kit::TextAlignment::Left;
    kit::AttributedString spaced(text);
    spaced.lineSpacing = 6;
    label->setAttributedText(std::move(spaced));
    auto f = label->frame();
    f.height = label->sizeThatFits({w - 32, 1e6}).height;
    label->setFrame(f);
    return label;
}

std::shared_ptr<kit::Label> definitionRow(const kit::Rect& frame, const std::string& text, kit::Color colour) {
    auto label = std::make_shared<kit::Label>(frame);
    label->setText(text);
    label->font = kit::Font::system(13);
    label->textAlignment = kit::TextAlignment::Left;
    label->textColor = colour;
    return label;
}

// Moves relative to the present frame, so each shift needs its opposite later; selectIndex keeps
// the two in balance.
void moveBy(const std::shared_ptr<kit::View>& v, double dy) {
    auto f = v->frame();
    f.y += dy;
    v->setFrame(f);
}

void setWidth(const std::shared_ptr<kit::View>& v, double width) {
    auto f = v->frame();
    f.width = width;
    v->setFrame(f);
}

}  // namespace

// Gives a shared pointer of the concrete type, from which the delegates and weak captures are
// made. The controller must already be owned by a shared_ptr, so this cannot be used in a
// constructor.
std::shared_ptr<LiveChooseController> LiveChooseController::self() {
    return std::static_pointer_cast<LiveChooseController>(shared_from_this());
}

void LiveChooseController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("我要直播");
    initData();
    initView();
}

void LiveChooseController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // Begin and end must carry the same page name to form a pair, hence the shared constant.
    kit::Analytics::pageBegin(kChoosePage);
}

void LiveChooseController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    kit::Analytics::pageEnd(kChoosePage);
}

void LiveChooseController::initData() {
    currentIndex = 0;
    liveRate = kStandardRate;
    liveOrientation = 0;
    orderTime = 0;
    chooseImage = false;
    imageUrlString.clear();
    dayArray = {"今天", "明天"};
    hourArray.clear();
    minuteArray.clear();
    // Row number and value are the same, row 7 being "07", and didSelectRow relies on this when it
    // reads hours and minutes from the wheels.
    for (int i = 0; i < 24; ++i) hourArray.push_back(twoDigits(i));
    for (int i = 0; i < 60; ++i) minuteArray.push_back(twoDigits(i));
}

void LiveChooseController::initView() {
    const double w = kit::Screen::main().width, h = kit::Screen::main().height;
    // Keeps the cover at 375 to 160 whatever the screen: 160 high on a 375 wide screen, 176.64 on
    // one of 414.
    const double coverHeight = w * 160 / 375;
    segment = RovoSegment::lceSwitchCGRect({0, kNavigationHeight, w, 40}, 1);
    segment->backgroundColor = kit::Color::white();
    segment->setNormalColor(colorWithHexString("#333333", 1));
    segment->setSelectedColor(colorWithHexString("#F58560", 1));
    segment->setTitleArray({"立即直播", "预约直播"});
    segment->setSliderType(1);
    segment->delegate = std::static_pointer_cast<RovoSegmentDelegate>(self());
    view()->addSubview(segment);

    scroll = std::make_shared<kit::ScrollView>(kit::Rect{0, 104, w, h - 104});
    view()->addSubview(scroll);
    layOutCover(w, coverHeight);
    layOutDefinitions(w, coverHeight);

    // Placed under the folded quality list, so layOutDefinitions has to run first. With a cover
    // 160 high the list ends at 220 and the button starts at 240.
    liveBtn = std::make_shared<kit::Button>(kit::Rect{20, definitionView->frame().maxY() + 20, w - 40, 40});
    liveBtn->setTitle("立即开始直播");
    liveBtn->setTitleColor(kit::Color::black());
    liveBtn->titleLabel()->font = kit::Font::system(15);
    liveBtn->layer().cornerRadius = 5;
    liveBtn->backgroundColor = kit::Color::rgb(255, 205, 52);
    std::weak_ptr<LiveChooseController> weak = self();
    liveBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->liveAction();
    });
    // Index 0 puts the button below the quality list, which covers it when unfolded: the list then
    // reaches 140 below the cover, and the button lies from 80 to 120 below it.
    scroll->insertSubview(liveBtn, 0);

    // The picker lies where the quality list stands in the start-now mode, so it stays hidden
    // until selectIndex has moved the list down.
    datePicker = std::make_shared<kit::PickerView>(kit::Rect{20, coverHeight + 20, w - 40, 80});
    datePicker->hidden = true;
    datePicker->setDataSource(std::static_pointer_cast<kit::PickerViewDataSource>(self()));
    datePicker->setDelegate(std::static_pointer_cast<kit::PickerViewDelegate>(self()));
    scroll->addSubview(datePicker);

    // Needs liveBtn in place, since the tips hang from its lower edge; the content height in turn
    // needs the tips.
    layOutTips(w);
    const double bottom = orderLabel->frame().maxY();
    const double height = scroll->frame().height;
    // One more than the frame when the tips end higher, so that the page can still be dragged.
    scroll->setContentSize({w, bottom > height ? bottom : height + 1});

    // The wheels start on the current time, today.
    const std::string now = kit::DateFormat::format(kit::Clock::now(), "HH:mm");
    // "14:05" gives rows 14 and 5; atoi reads the leading zero as decimal.
    datePicker->selectRow(std::atoi(now.substr(0, 2).c_str()), 1, false);
    datePicker->selectRow(std::atoi(now.substr(3, 2).c_str()), 2, false);
}

void LiveChooseController::layOutCover(double w, double h) {
    auto cover = std::make_shared<kit::View>(kit::Rect{0, 0, w, h});
    cover->backgroundColor = kit::Color::lightGray();
    cover->setClipsToBounds(true);
    scroll->addSubview(cover);
    // The square picture is centred on the lower cover, so at 375 by 160 it starts at y = -107.5.
    // The cover clips what sticks out above and below.
    bgImageView = std::make_shared<kit::ImageView>(kit::Rect{0, (h - w) / 2, w, w});
    bgImageView->image = kit::Image::named("di_live_anchor_bg", {w, w});
    bgImageView->userInteractionEnabled = true;
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    std::weak_ptr<LiveChooseController> weak = self();
    tap->addTarget(self(), [weak](kit::GestureRecognizer&) {
        if (auto s = weak.lock()) s->addImage();
    });
    bgImageView->addGestureRecognizer(tap);
    cover->addSubview(bgImageView);

    statusBadge = std::make_shared<kit::View>(kit::Rect{25, 20, 80, 20});
    statusBadge->backgroundColor = kit::Color::rgb(235, 69, 63);
    // The text starts 20 inside the badge, at x 45 of the cover, to stay clear of the avatar. The
    // avatar reaches to x 40 and is added later, so it lies over the badge's left end.
    statusLabel = std::make_shared<kit::Label>(kit::Rect{20, 0, 60, 20});
    statusLabel->textColor = kit::Color::white();
    statusLabel->font = kit::Font::system(13);
    statusLabel->setText("正在直播");
    statusBadge->addSubview(statusLabel);
    cover->addSubview(statusBadge);
    auto avatar = std::make_shared<kit::ImageView>(kit::Rect{10, 10, 30, 30});
    avatar->layer().cornerRadius = 15;
    avatar->setClipsToBounds(true);
    kit::ImageLoader::shared().setImage(avatar, Users::headString());
    cover->addSubview(avatar);

    textField = std::make_shared<kit::TextField>(kit::Rect{0, h - 30, w, 30});
    textField->placeholder = "请输入您的直播主题（20字以内）";
    textField->backgroundColor = kit::Color::rgb(255, 255, 255, 0.5);
    textField->font = kit::Font::system(14);
    textField->textColor = kit::Color::black();
    textField->setDelegate(std::static_pointer_cast<kit::TextFieldDelegate>(self()));
    scroll->addSubview(textField);
}

void LiveChooseController::layOutDefinitions(double w, double h) {
    // Made one row high and clipped, so that only the title row shows. The two choices below it
    // are built now and appear when titleAction raises the height to 120.
    definitionView = std::make_shared<kit::View>(kit::Rect{0, h + 20, w, kRowHeight});
    definitionView->backgroundColor = kit::Color::white();
    definitionView->setClipsToBounds(true);
    definitionView->layer().borderWidth = 0.5;
    definitionView->layer().borderColor = kit::Color::rgb(230, 230, 230);
    const kit::Color line = kit::Color::rgb(230, 230, 230);
    definitionTitleLabel = definitionRow({16, 0, w - 32, 40}, "流畅直播", kit::Color::black());
    definitionView->addSubview(definitionTitleLabel);
    auto first = std::make_shared<kit::View>(kit::Rect{0, 40, w, 0.5});
    first->backgroundColor = line;
    definitionView->addSubview(first);
    stantardDefinitionLabel = definitionRow({16, 40, w - 32, 40}, "流畅直播", kit::Color::rgb(255, 130, 0));
    definitionView->addSubview(stantardDefinitionLabel);
    auto second = std::make_shared<kit::View>(kit::Rect{16, 80, w - 32, 0.5});
    second->backgroundColor = line;
    definitionView->addSubview(second);
    highDefinitionLabel = definitionRow({16, 80, w - 32, 40}, "高清直播", kit::Color::black());
    definitionView->addSubview(highDefinitionLabel);
    chooseStatusImageView = std::make_shared<kit::ImageView>(kit::Rect{w - 26, 17, 10, 6});
    chooseStatusImageView->image = kit::Image::named("di_live_definition_status", {10, 6});
    definitionView->addSubview(chooseStatusImageView);
    // The tick mark is 9 high and centred in its row of 40: 40 + 15.5 = 55.5 for the first choice,
    // and 95.5 for the second, which chooseRate uses.
    currentImageView = std::make_shared<kit::ImageView>(kit::Rect{w - 28, 55.5, 12, 9});
    currentImageView->image = kit::Image::named("di_live_definition_choose", {12, 9});
    definitionView->addSubview(currentImageView);
    std::weak_ptr<LiveChooseController> weak = self();
    // Clear buttons over the three rows, added last so that they lie above the labels and take the
    // taps. Their tags count up from kListToggleTag, so kStandardTag and kHighTag have to be the
    // next two values.
    for (int i = 0; i < 3; ++i) {
        auto button = std::make_shared<kit::Button>(kit::Rect{0, 40.0 * i, w, 40});
        button->tag = kListToggleTag + i;
        button->addTarget(this, kit::ControlEvent::TouchUpInside, [weak, tag = button->tag] {
            if (auto s = weak.lock()) s->titleAction(tag);
        });
        definitionView->addSubview(button);
    }
    scroll->addSubview(definitionView);
}

void LiveChooseController::layOutTips(double w) {
    const double below = liveBtn->frame().maxY();
    liveLabel = tipLabel(below + 20, w,
                         "提示：\n1、点击立即直播后进入直播画面。\n"
                         "2、直播过程中若出现异常中断情况请直接回到直播列表界面，点击直播后可继续上次中断的直播。");
    scroll->addSubview(liveLabel);
    // 120 is the usual gap of 20 plus the 100 by which the button moves down in booking mode; the
    // tips themselves stay where they are.
    orderLabel = tipLabel(below + 120, w,
                          "提示：\n1、主播只能预约24小时之内的直播。\n2、主播可在预约时间之前提前开始直播。\n"
                          "3、若超过预约时间10分钟主播仍未开启直播，则直播将被系统自动关闭。\n"
                          "4、除遇特殊情况，请主播不要爽约自己的直播，多次违规的主播可能面临惩罚。");
    orderLabel->hidden = true;
    scroll->addSubview(orderLabel);
}

// ---- Modes and quality ----

void LiveChooseController::selectIndex(std::int64_t index) {
    // The shifts below are relative, so handling the same index twice would move the list and the
    // button another 100.
    if (index == currentIndex) return;
    currentIndex = index;
    // Off until the animation has ended, so that a second switch cannot start before this one has
    // set its titles and hidden parts.
    segment->userInteractionEnabled = false;
    std::weak_ptr<LiveChooseController> weak = self();
    if (index == 1) {
        liveLabel->hidden = true;
        kit::View::animate(0.3, [this] {
            moveBy(definitionView, kModeShift);
            moveBy(liveBtn, kModeShift);
            // The label stays 20 narrower than the badge, because it starts 20 inside it: 140 in
            // 160 here, 60 in 80 in the other mode.
            setWidth(statusLabel, 140);
            setWidth(statusBadge, 160);
        }, [weak](bool) {
            auto s = weak.lock();
            if (!s) return;
            // Shown only now that the list has left this place; shown earlier, the two would
            // overlap.
            s->datePicker->hidden = false;
            s->statusLabel->setText("预约直播 | 选择时间");
            s->liveBtn->setTitle("预约开始直播");
            s->orderLabel->hidden = false;
            s->segment->userInteractionEnabled = true;
        });
        return;
    }
    // The opposite order to the other mode: the picker goes first, because the list is about to
    // slide back over it.
    datePicker->hidden = true;
    orderLabel->hidden = true;
    kit::View::animate(0.3, [this] {
        moveBy(liveBtn, -kModeShift);
        moveBy(definitionView, -kModeShift);
        setWidth(statusLabel, 60);
        setWidth(statusBadge, 80);
    }, [weak](bool) {
        auto s = weak.lock();
        if (!s) return;
        s->statusLabel->setText("正在直播");
        s->liveBtn->setTitle("立即开始直播");
        s->segment->userInteractionEnabled = true;
        s->liveLabel->hidden = false;
    });
}

void LiveChooseController::titleAction(int tag) {
    if (tag == kListToggleTag) {
        // The height itself tells the state, 40 folded and 120 open, so there is no flag to keep
        // in step with it.
        if (definitionView->frame().height < 50) {
            kit::View::animateSpring(0.5, 0, 0.85, 1.0, 0, [this] {
                setWidth(definitionView, definitionView->frame().width);
                auto f = definitionView->frame();
                f.height = 3 * kRowHeight;
                definitionView->setFrame(f);
                chooseStatusImageView->setTransform(kit::AffineTransform::rotation(std::numbers::pi));
            });
        } else {
            kit::View::animateSpring(0.5, 0, 1.0, 1.0, 0, [this] {
                auto f = definitionView->frame();
                f.height = kRowHeight;
                definitionView->setFrame(f);
                chooseStatusImageView->setTransform(kit::AffineTransform::identity());
            });
        }
        return;
    }
    if (tag == kStandardTag) chooseRate(kStandardRate);
    if (tag == kHighTag) chooseRate(kHighRate);
}

void LiveChooseController::chooseRate(int rate) {
    // Tapping the present quality changes nothing, and the list stays open.
    if (liveRate == rate) return;
    liveRate = rate;
    const bool high = rate == kHighRate;
    definitionTitleLabel->setText(high ? "高清直播" : "流畅直播");
    stantardDefinitionLabel->textColor = high ? kit::Color::black() : kit::Color::rgb(255, 130, 0);
    highDefinitionLabel->textColor = high ? kit::Color::rgb(255, 130, 0) : kit::Color::black();
    auto f = currentImageView->frame();
    f.y = high ? 95.5 : 55.5;
    currentImageView->setFrame(f);
    // The choice was made from the open list, so the toggle takes its folding branch.
    titleAction(kListToggleTag);
}

// ---- The time picker ----

int LiveChooseController::numberOfRows(kit::PickerView&, int component) {
    switch (component) {
        case 0: return int(dayArray.size());
        case 1: return int(hourArray.size());
        default: return int(minuteArray.size());
    }
}

std::optional<std::string> LiveChooseController::titleForRow(kit::PickerView&, int row, int component) {
    const auto& rows = component == 0 ? dayArray : component == 1 ? hourArray : minuteArray;
    // A row outside the wheel has no title; viewForRow turns that into an empty label.
    if (row < 0 || std::size_t(row) >= rows.size()) return std::nullopt;
    return rows[std::size_t(row)];
}

std::shared_ptr<kit::View> LiveChooseController::viewForRow(kit::PickerView& p, int row, int component,
                                                            std::shared_ptr<kit::View>) {
    auto label = std::make_shared<kit::Label>(kit::Rect{0, 0, p.frame().width / 3, 30});
    label->textAlignment = kit::TextAlignment::Center;
    label->font = kit::Font::system(14);
    label->setText(titleForRow(p, row, component).value_or(""));
    return label;
}

// Three wheels share the width evenly: 335 on a 375 wide screen gives about 111.7 each.
std::optional<double> LiveChooseController::widthForComponent(kit::PickerView& p, int) { return p.frame().width / 3; }

// Counts from the start of the current minute, so the wheels' whole minutes compare evenly. At
// 14:05:42 a time of 14:20 is 900 seconds ahead, not 858. A time already past gives a negative
// number.
std::int64_t LiveChooseController::secondsAhead(double clockTime) {
    const double now = kit::Clock::now();
    const double minute = now - std::fmod(now - kit::DateFormat::startOfDay(now), 60.0);
    return std::int64_t(clockTime - minute);
}

// Reads all three wheels again whichever one moved. The clock time is kept in chosenTime_ beside
// the distance, because the distance shrinks while the user fills in the rest.
void LiveChooseController::didSelectRow(kit::PickerView& p, int, int) {
    // A negative row counts as 0.
    const int hour = std::max(0, p.selectedRow(1)), minute = std::max(0, p.selectedRow(2));
    const double today = kit::DateFormat::startOfDay(kit::Clock::now());
    // Day row 1 adds a day of 86400 seconds: tomorrow at 09:30 is 34200 + 86400 = 120600 seconds
    // after today's start.
    chosenTime_ = today + hour * 3600 + minute * 60 + (p.selectedRow(0) == 1 ? 86400 : 0);
    orderTime = secondsAhead(*chosenTime_);
    char text[64];
    if (orderTime > kEarliestBooking && orderTime <= kLatestBooking - 1) {
        // 9000 seconds read as 2 hours and 30 minutes. Times outside the range bring back the
        // prompt to choose one.
        std::snprintf(text, sizeof text, "预约直播 | %d小时%d分", int(orderTime / 3600), int((orderTime % 3600) / 60));
        statusLabel->setText(text);
    } else {
        statusLabel->setText("预约直播 | 选择时间");
    }
}

// ---- The title ----

bool LiveChooseController::shouldChangeCharactersInRange(kit::TextField& field, kit::TextRange range,
                                                         const std::string& replacement) {
    // The text as it would be: the replaced range counts, not the text before it.
    const std::string& text = field.text();
    // Lengths and positions are in UTF-16 units, in which many emoji count as two.
    const std::size_t length = kit::text::utf16Length(text);
    // Both ends are held within the text, so an overlong range reads as reaching the end.
    // Replacing units 2 to 4 of "abcdef" with "XY" gives "abXYef".
    const std::size_t from = std::min(range.location, length);
    const std::size_t to = std::min(range.end(), length);
    const std::string candidate = kit::text::utf16Prefix(text, from) + replacement +
                                  kit::text::utf16Substring(text, to, length - to);
    if (kit::text::utf16Length(candidate) <= kTitleUnits) return true;
    field.setText(kit::text::utf16Prefix(candidate, kTitleUnits));
    return false;
}

// ---- Going live or booking ----

void LiveChooseController::liveAction() {
    const std::string title = textField->text();
    // A title of nothing but spaces counts as empty. Trimming serves this test only, and the
    // requests take the field's text as typed.
    if (kit::text::trimWhiteSpace(title).empty()) {
        kit::ProgressHUD::showErrorWithStatus("标题不能为空.");
        return;
    }
    // Checked again here, so that the limit does not rest on the editing hook alone.
    if (kit::text::utf16Length(title) > kTitleUnits) {
        kit::ProgressHUD::showErrorWithStatus("字数超过20字啦");
        return;
    }
    if (currentIndex == 1) {
        // Measured now, from the clock time on the wheels.
        orderTime = chosenTime_ ? secondsAhead(*chosenTime_) : 0;
        if (orderTime < kEarliestBooking) {
            kit::ProgressHUD::showErrorWithStatus("您选择的预约时间必须大于10分钟");
            return;
        }
        if (orderTime >= kLatestBooking) {
            kit::ProgressHUD::showErrorWithStatus("您选择的时间必须小于24小时");
            return;
        }
    }
    // Set only by storeCover once a picture is in place. The upload then calls proceed itself, so
    // this path must not go on to it.
    if (chooseImage) {
        uploadCover();
        return;
    }
    imageUrlString.clear();
    proceed();
}

void LiveChooseController::proceed() {
    if (currentIndex == 0) {
        startLive();
    } else {
        orderLive();
    }
}

// Works in steps, each starting only if the one before succeeded: fetch a token, encode the cover,
// upload it, then proceed. A failure shows a message and leaves the form as it is, to be tried
// again.
void LiveChooseController::uploadCover() {
    std::weak_ptr<LiveChooseController> weak = self();
    AccountRequest::getQiNiuTokenWithTtype(
        2,
        [weak](kit::Value reply, kit::Value) {
            auto s = weak.lock();
            if (!s) return;
            if (reply.get("result").get("status").intValue() != 1 || !reply.has("token")) {
                kit::ProgressHUD::showErrorWithStatus("上传失败");
                return;
            }
            // uploadImageData is not handed the token, so it is stored before the upload begins.
            kit::UserDefaults::standard().set("QiNiuToken", reply.get("token"));
            kit::UserDefaults::standard().synchronize();
            // Encodes the picture on screen, which storeCover has set; no picture and a failed
            // encoding both end in the same message.
            auto jpeg = s->bgImageView->image ? kit::ImageCodec::encodeJpeg(*s->bgImageView->image, kCoverQuality)
                                              : std::nullopt;
            if (!jpeg) {
                kit::ProgressHUD::showErrorWithStatus("上传图片失败");
                return;
            }
            kit::ProgressHUD::showWithStatus("上传中...");
            // The address comes back from the call, while the callback later tells whether the
            // picture was stored. proceed sends imageUrlString, so this relies on the callback not
            // running inside the call.
            s->imageUrlString = MyQNUploadManager::uploadImageData(std::move(*jpeg), {}, [weak](bool stored, const std::string&) {
                auto me = weak.lock();
                if (!me) return;
                if (!stored) {
                    kit::ProgressHUD::showErrorWithStatus("上传图片失败");
                    return;
                }
                me->proceed();
            });
        },
        [](const kit::HttpError&) { kit::ProgressHUD::showErrorWithStatus("上传失败"); });
}

void LiveChooseController::startLive() {
    kit::ProgressHUD::showWithStatus("开启中...");
    std::weak_ptr<LiveChooseController> weak = self();
    WebService::createLiveWithTitle(
        textField->text(), imageUrlString, 2, liveRate, int(liveOrientation),
        [weak](kit::Value reply, kit::Value) {
            auto s = weak.lock();
            if (!s) return;
            const std::int64_t status = reply.get("status").integerValue();
            // Both good outcomes need a positive id; without one, even status 2 or -3 falls
            // through to the error message.
            const bool named = reply.has("id") && reply.get("id").integerValue() > 0;
            if (status == 2 && named) {
                kit::ProgressHUD::dismiss();
                s->pushAnchor(std::to_string(reply.get("id").integerValue()), s->liveRate);
                return;
            }
            // An earlier room is still there, and the reply carries its id. The user chooses
            // between going on with it and closing it.
            if (status == -3 && named) {
                kit::ProgressHUD::dismiss();
                // Kept in a member because the alert is answered later, in
                // alertViewClickedButtonAtIndex.
                s->currentLiveID = std::to_string(reply.get("id").integerValue());
                auto alert = std::make_shared<kit::AlertView>(
                    "提示", reply.get("message").stringValue(), std::static_pointer_cast<kit::AlertViewDelegate>(s),
                    "继续", std::vector<std::string>{"关闭上一场"});
                alert->show();
                return;
            }
            const std::string message = reply.get("message").stringValue();
            kit::ProgressHUD::showErrorWithStatus(message.empty() ? "开启失败" : message);
        },
        [](const kit::HttpError&) { kit::ProgressHUD::showErrorWithStatus("网络异常"); });
}

void LiveChooseController::orderLive() {
    // The clock time on the wheels, in whole seconds.
    const std::int64_t booked = std::int64_t(chosenTime_.value_or(kit::Clock::now() + double(orderTime))) * 1000;
    kit::ProgressHUD::showWithStatus("预约中...");
    std::weak_ptr<LiveChooseController> weak = self();
    WebService::orderLiveWithTitle(
        textField->text(), imageUrlString, 1, booked, liveRate,
        [weak](kit::Value reply, kit::Value) {
            auto s = weak.lock();
            if (!s) return;
            if (reply.get("status").integerValue() == 1) {
                kit::ProgressHUD::showSuccessWithStatus("预约成功");
                if (auto nav = s->navigationController()) nav->popViewController(true);
                return;
            }
            kit::ProgressHUD::showErrorWithStatus(reply.get("message").stringValue());
        },
        [](const kit::HttpError&) { kit::ProgressHUD::showErrorWithStatus("网络异常"); });
}

void LiveChooseController::alertViewClickedButtonAtIndex(kit::AlertView&, int index) {
    // Index 0 goes on with the earlier room and passes rate 0, since the quality chosen on this
    // form belongs to a new one.
    if (index == 0) {
        pushAnchor(currentLiveID, 0);
    } else if (index == 1) {
        closeEarlierLive();
    }
}

// Asks for status 3 and takes 3 in the reply as done; other replies and network errors show
// nothing. No new room is started here, so the user presses the start button again.
void LiveChooseController::closeEarlierLive() {
    WebService::updateLiveStatus(3, currentLiveID, [](kit::Value reply, kit::Value) {
        if (reply.get("status").integerValue() == 3) kit::ProgressHUD::showSuccessWithStatus("已关闭上一场直播");
    }, [](const kit::HttpError&) {});
}

// Opens the broadcasting screen for a new room, or with rate 0 for one being continued. Outside a
// navigation controller it does nothing.
void LiveChooseController::pushAnchor(const std::string& liveID, int rate) {
    auto nav = navigationController();
    if (!nav) return;
    auto anchor = std::make_shared<LiveAnchorController>();
    // The fields are filled before the push, so that they are there when the screen loads its
    // view.
    anchor->liveID = liveID;
    anchor->liveRate = rate;
    // A continued room keeps the orientation the controller was built with.
    if (rate > 0) anchor->orientation = 1;
    // The chat room goes by the broadcaster's own user id, not by the live id.
    anchor->chatRoomId = Users::getUID();
    nav->pushViewController(anchor, true);
}

// ---- The cover ----

void LiveChooseController::addImage() {
    // Puts the keyboard away before the sheet comes up.
    textField->resignFirstResponder();
    std::weak_ptr<LiveChooseController> weak = self();
    PhotoSources::showSourceSheet(view(), [weak](int choice) {
        auto s = weak.lock();
        if (!s) return;
        std::shared_ptr<kit::ImagePickerController> picker;
        if (choice == 0) {
            // The refusal test comes first, and a refused camera ends the choice without the
            // second test.
            if (PhotoSources::refuseDeniedCamera() || !PhotoSources::canTakePhotos()) return;
            picker = PhotoSources::stillCameraPicker();
            picker->cameraDevice = kit::CaptureDevice::Position::Rear;
        } else {
            if (!PhotoSources::isPhotoLibraryAvailable()) return;
            picker = PhotoSources::albumPicker();
        }
        picker->delegate = std::static_pointer_cast<kit::ImagePickerControllerDelegate>(s);
        s->presentViewController(picker, true);
    });
}

void LiveChooseController::imagePickerDidFinishPicking(kit::ImagePickerController& picker,
                                                       const kit::PickedMedia& media) {
    kit::Application::shared().setStatusBarStyle(kit::StatusBarStyle::LightContent);
    std::weak_ptr<LiveChooseController> weak = self();
    // The picture arrives through the callback, and storeCover makes it the cover; its result is
    // not used here.
    PhotoSources::closeAndStage(picker, media, false, [weak](kit::ImagePtr picture) {
        if (auto s = weak.lock()) s->storeCover(picture);
    });
}

void LiveChooseController::imagePickerDidCancel(kit::ImagePickerController& picker) {
    picker.dismissViewController(true);
}

// Writes the picture to disk, reads it back and shows the decoded copy, so the cover on screen is
// the one that was really saved. False means that a step failed and that the shown cover and
// chooseImage are unchanged.
bool LiveChooseController::storeCover(const kit::ImagePtr& picture) {
    // Tested before the old file is removed, so a missing picture does not touch the disk.
    if (!picture) return false;
    const std::string path = kit::Sandbox::documents() + "/" + kCoverFile;
    kit::file::remove(path);
    const auto jpeg = kit::ImageCodec::encodeJpeg(*picture, kCoverQuality);
    if (!jpeg || !kit::file::writeAtomically(path, *jpeg)) return false;
    const auto bytes = kit::file::read(path);
    kit::ImagePtr stored = bytes ? kit::ImageCodec::decode(*bytes) : nullptr;
    if (!stored) return false;
    bgImageView->image = stored;
    // Set last, because from here on liveAction uploads the cover before it sends the request.
    chooseImage = true;
    return true;
}

}  // namespace client
