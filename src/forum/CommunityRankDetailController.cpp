/*
 * Shows one ranking: the first three on a podium in the table's head, the rest as rows below.
 * viewDidLoad builds the head and then asks for the data, and loaded splits the reply between
 * topDataSource and dataSource before refreshUI fills both parts. The podium buttons rise one
 * after another; the end of the winner's rise brings in the texts, and the winner's picture is
 * loaded and blurred behind the podium. With no podium to show, a state view appears instead and
 * its action asks again.
 */
#include "src/forum/CommunityRankDetailController.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/Dispatch.h"
#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/services/Analytics.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/forum/TopicRankCell.h"
#include "src/net/GrowthRequest.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr const char* kRankDetailPage = "Forum_RanklistDetail_Page";
// Doubles as a marker: loaded dismisses the HUD only while it still shows this text.
constexpr const char* kRankLoading = "加载中...";
// The podium's bottom edge above the head's.
constexpr double kPodiumFloor = 23;

}  // namespace

void CommunityRankDetailController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // detailModel must be filled in before the view loads: its name and description are shown from
    // here on and its rankID goes into the request.
    setTitle(detailModel.rankName);
    const kit::Screen& screen = kit::Screen::main();
    table = std::make_shared<kit::TableView>(kit::Rect{0, 64, screen.width, screen.height - 64},
                                             kit::TableView::Style::Grouped);
    table->backgroundColor = kit::Color::rgb(245, 245, 245);
    table->separatorColor = kit::Color::rgb(230, 230, 230);
    auto self = weakSelf<CommunityRankDetailController>(this).lock();
    table->setDelegate(std::weak_ptr<kit::TableViewDelegate>(self));
    table->setDataSource(std::weak_ptr<kit::TableViewDataSource>(self));
    table->setTableHeaderView(tableheaderView());
    view()->addSubview(table);
    requestData();
}

// Each call appends three buttons to topBtns, so it should run once per controller; refreshUI
// pairs those buttons with topDataSource by index.
std::shared_ptr<kit::View> CommunityRankDetailController::tableheaderView() {
    const double w = kit::Screen::main().width;
    topBgView = std::make_shared<BlurringPictureView>(kit::Rect{0, 0, w, kHeadHeight});
    topBgView->userInteractionEnabled = true;
    topBgView->setClipsToBounds(true);
    topBgView->backgroundColor = kit::Color::rgb(4, 19, 27);
    topBgView->blurTintColor = kit::Color::black().withAlpha(0.4);
    topBgView->blurAmount = 0.2;
    topBgView->framesCount = 20;
    topBgView->blurOut(0);

    introLabel = std::make_shared<kit::Label>(kit::Rect{0, 0, w, 25});
    introLabel->backgroundColor = kit::Color::rgb(144, 77, 5, 0.2);
    introLabel->setText(detailModel.rankDescription.empty() ? "暂无说明" : detailModel.rankDescription);
    introLabel->font = kit::Font::system(13);
    introLabel->textColor = kit::Color::white();
    introLabel->textAlignment = kit::TextAlignment::Center;
    introLabel->hidden = true;
    topBgView->addSubview(introLabel);

    myLabel = std::make_shared<kit::Label>(kit::Rect{60, 40, w - 120, 25});
    myLabel->font = kit::Font::system(14);
    myLabel->textColor = kit::Color::white();
    myLabel->textAlignment = kit::TextAlignment::Center;
    // Invisible through its alpha until riseDone fades it in, which leaves `hidden` free to say
    // whether there is a text at all.
    myLabel->alpha = 0;
    // A child of the label at x -20, so it keeps its distance when refreshUI resizes and centres
    // the label.
    auto dot = std::make_shared<kit::View>(kit::Rect{-20, 7.5, 10, 10});
    dot->backgroundColor = kit::Color::white();
    dot->layer().cornerRadius = 5;
    myLabel->addSubview(dot);
    topBgView->addSubview(myLabel);

    // The middle of the space beside the centre button, whose half width is 46.5: on a width of
    // 375 it is (187.5 - 46.5) / 2 = 70.5.
    const double sideX = (w / 2 - 46.5) / 2;
    struct Place {
        double centreX, width, height;
    };
    auto weak = weakSelf<CommunityRankDetailController>(this);
    // First place stands in the middle, second on the left and third on the right; the order must
    // match the ranking's.
    for (const Place& p : {Place{w / 2, 93, 140}, Place{sideX, 78, 125}, Place{w - sideX, 78, 125}}) {
        // Comes down to kHeadHeight - height - 23, so buttons 140 and 125 high share one bottom
        // edge.
        const double top = kHeadHeight - (p.height / 2 + kPodiumFloor) - p.height / 2;
        auto button = std::make_shared<CommunityRankBtn>(kit::Rect{p.centreX - p.width / 2, top, p.width, p.height});
        button->hidden = true;
        button->addTarget(button.get(), kit::ControlEvent::TouchUpInside, [weak](kit::Control& sender) {
            auto self = weak.lock();
            if (self) self->checkUsers(static_cast<const CommunityRankBtn&>(sender));
        });
        topBgView->addSubview(button);
        topBtns.push_back(button);
    }
    return topBgView;
}

void CommunityRankDetailController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    kit::Analytics::pageBegin(kRankDetailPage);
}

void CommunityRankDetailController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    // The HUD isn't part of this view, so a request still running must not leave it over the next
    // page.
    kit::ProgressHUD::dismiss();
}

void CommunityRankDetailController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    kit::Analytics::pageEnd(kRankDetailPage);
}

void CommunityRankDetailController::requestData() {
    kit::ProgressHUD::showWithStatus(kRankLoading);
    auto weak = weakSelf<CommunityRankDetailController>(this);
    GrowthRequest::getCommunityDetailRankWithType(
        detailModel.rankID,
        [weak](kit::Value reply, kit::Value) {
            if (auto self = weak.lock()) self->loaded(reply);
        },
        [weak](const kit::HttpError& error) {
            if (error.kind == kit::HttpError::Kind::Other) kit::ProgressHUD::dismiss();
            auto self = weak.lock();
            if (self && self->topDataSource.empty()) self->noNetworkWithtype(1);
        });
}

void CommunityRankDetailController::loaded(const kit::Value& reply) {
    // A server error keeps the message the request layer shows.
    if (kit::ProgressHUD::status() == kRankLoading) kit::ProgressHUD::dismiss();
    if (reply["result"]["status"].intValue() != 1) {
        // Like a lost reply, a refused one keeps a podium already shown.
        if (topDataSource.empty()) noNetworkWithtype(1);
        return;
    }
    // Hidden before the check for an empty ranking, which may show it again.
    state_.hide();
    const kit::Value& rankings = reply["rankings"];
    const auto& all = rankings.arr();
    // Five entries give three to the podium and two to the table; two entries both go to the
    // podium and leave the table empty. Fresh arrays keep a retry from adding to old rows.
    const std::size_t top = std::min<std::size_t>(all.size(), 3);
    topDataSource = kit::Value::array();
    dataSource = kit::Value::array();
    for (std::size_t i = 0; i < all.size(); ++i) (i < top ? topDataSource : dataSource).push(all[i]);
    if (all.empty()) noNetworkWithtype(0);
    refreshUI(reply["self_num"]);
}

void CommunityRankDetailController::refreshUI(const kit::Value& selfNum) {
    table->reloadData();
    const double w = kit::Screen::main().width;
    if (selfNum.isString() && !selfNum.stringValue().empty()) {
        myLabel->hidden = false;
        myLabel->numberOfLines = 0;
        myLabel->setText(selfNum.stringValue());
        const kit::Rect f = myLabel->frame();
        // Measured unwrapped and rounded up, then centred: on a width of 375, 100.4 becomes 101 at
        // x 137.
        const double width = std::ceil(myLabel->sizeThatFits({1e6, f.height}).width);
        myLabel->setFrame({(w - width) / 2, f.y, width, f.height});
    } else {
        myLabel->hidden = true;
    }

    auto weak = weakSelf<CommunityRankDetailController>(this);
    for (std::size_t i = 0; i < topBtns.size(); ++i) {
        const auto& button = topBtns[i];
        if (i >= topDataSource.size()) {
            button->hidden = true;
            continue;
        }
        button->hidden = false;
        kit::Rect f = button->frame();
        // Lowered here and raised by the same kRise in the animation, so the button ends where it
        // began and a later refresh doesn't shift it.
        f.y += kRise;
        button->setFrame(f);
        button->setPerson(RankPerson::initWithData(topDataSource.at(i)), 1);
        button->alpha = 0;
        // Indices 0, 1 and 2 wait 1.2, 0.8 and 0.4 seconds: third place rises first and the winner
        // last, which is why index 0 alone reports the end.
        const double delay = double(3 - int(i)) * 0.4;
        kit::View::animateSpring(
            0.8, delay, 0.6, 1, kit::AnimationOption::CurveEaseOut,
            [button] {
                button->alpha = 1;
                kit::Rect up = button->frame();
                up.y -= kRise;
                button->setFrame(up);
            },
            [weak, i](bool) {
                auto self = weak.lock();
                if (self && i == 0) self->riseDone();
            });
    }
    if (!topDataSource.empty()) blurWinner(RankPerson::initWithData(topDataSource.at(0)).headUrl);
}

// introLabel is still hidden on the first run, so it is made visible at alpha 0 before the fade. A
// myLabel hidden for lack of a text stays hidden, as only its alpha changes.
void CommunityRankDetailController::riseDone() {
    introLabel->hidden = false;
    introLabel->alpha = 0;
    auto intro = introLabel;
    auto mine = myLabel;
    kit::View::animate(0.3, [intro, mine] {
        intro->alpha = 1;
        mine->alpha = 1;
    });
}

// Blurring starts 0.3 seconds after a successful load, and blurIn waits until the frames have been
// generated. Each step reaches the view through a weak pointer, so a closed page just ends the
// chain; a failed load ends it too.
void CommunityRankDetailController::blurWinner(const std::string& address) {
    auto weakView = std::weak_ptr<BlurringPictureView>(topBgView);
    kit::ImageLoader::shared().setImage(topBgView, address, nullptr, [weakView](const kit::ImageLoadResult& result) {
        if (!result.ok()) return;
        kit::dispatch::after(0.3, [weakView, picture = result.image] {
            auto view = weakView.lock();
            if (!view) return;
            view->setBaseImage(picture);
            view->generateBlurFrames([weakView] {
                if (auto shown = weakView.lock()) shown->blurIn(0.25);
            });
        });
    });
}

void CommunityRankDetailController::noNetworkWithtype(int type) {
    auto weak = weakSelf<CommunityRankDetailController>(this);
    state_.show(view(), type, [weak] {
        if (auto self = weak.lock()) self->requestData();
    });
}

std::shared_ptr<kit::TableViewCell> CommunityRankDetailController::cellForRow(kit::TableView& tableView,
                                                                             const kit::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<TopicRankCell>(tableView.dequeueReusableCell(kCellId));
    if (!cell) cell = std::make_shared<TopicRankCell>(kit::TableViewCellStyle::Default, kCellId);
    // A row outside dataSource gets a cell that isn't filled, so the table still receives one. Row
    // 0 is the fourth entry, as the first three are on the podium.
    if (ip.row < 0 || ip.row >= int(dataSource.size())) return cell;
    // The type hangs on the ranking's displayed name, so a renamed ranking would get type 0.
    cell->setPerson(RankPerson::initWithData(dataSource.at(std::size_t(ip.row))),
                    detailModel.rankName == "网红榜" ? 1 : 0);
    return cell;
}

void CommunityRankDetailController::didSelectRow(kit::TableView& tableView, const kit::IndexPath& ip) {
    tableView.deselectRow(ip, true);
    if (ip.row < 0 || ip.row >= int(dataSource.size())) return;
    selectUserID(RankPerson::initWithData(dataSource.at(std::size_t(ip.row))).uid);
}

void CommunityRankDetailController::checkUsers(const CommunityRankBtn& button) {
    // person is empty until setPerson has run, and then there is nobody to open.
    if (button.person) selectUserID(button.person->uid);
}

void CommunityRankDetailController::selectUserID(const std::string& uid) {
    auto nav = navigationController();
    if (!nav) return;
    ScreenRouter::push(*nav, "userInfo", "个人资料", kit::Value{{"userID", uid}});
}

}  // namespace client
