/*
 * Shows one board's details and lets the user follow it, see its managers or apply for an empty
 * post. The screen is first drawn from what the caller handed over, and the manager lists are
 * filled in when the server's reply arrives. Row numbers tie the parts together: the titles, the
 * cell values and the taps all rely on the same order. After the table is filled, its height has
 * to be measured again, since the follow button and the scroll range hang below it. The followed
 * state lives in tagModel and can change through the button here or through a notification.
 */
#include "src/forum/PlateDetailController.h"

#include <algorithm>

#include "kit/foundation/Screen.h"
#include "src/net/CommonUtils.h"
#include "kit/foundation/Text.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/forum/BoardName.h"
#include "src/forum/NumberCell.h"
#include "src/net/WebService.h"
#include "src/posts/DiscussDistributeController.h"
#include "src/session/LoginGate.h"
#include "src/ui/AdvertViewController.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

const kit::Color kDetailGrey = kit::Color::rgb(245, 245, 245);
const kit::Color kDetailLine = kit::Color::rgb(230, 230, 230);
// Also the table's top edge, so the card and the table stay joined when this changes.
constexpr double kCardHeight = 120;
constexpr double kFollowHeight = 46;

// What the managers page needs of the board.
kit::Value modelRecord(const TagDetailModel& m) {
    return kit::Value{{"tagID", m.tagID}, {"tagname", m.tagname}, {"plateIdentifier", m.plateIdentifier},
                      {"carSeriesID", m.carSeriesID}, {"isFocused", m.isFocused}};
}

}  // namespace

// Makes a new label, puts it into superView and returns it. The parent keeps the label, so
// topLayout can ignore the result.
std::shared_ptr<kit::Label> PlateDetailController::setFrame(const kit::Rect& frame, const kit::Font& font,
                                                            const std::string& text, const kit::Color& color,
                                                            const std::shared_ptr<kit::View>& superView) {
    auto label = std::make_shared<kit::Label>(frame);
    label->font = font;
    label->setText(text);
    label->textColor = color;
    superView->addSubview(label);
    return label;
}

void PlateDetailController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    const kit::Screen& screen = kit::Screen::main();
    const double w = screen.width;
    setTitle(boardDisplayName(platename, club()) + "详情");
    // The order is fixed: cellForRow and didSelectRow treat row 0 as the head, row 1 as the
    // deputies and row 2 as the founders, which only clubs have.
    managerTitleArray = club() ? std::vector<std::string>{"会长", "副会长", "奠基者"}
                               : std::vector<std::string>{"版主", "副版主"};
    // Both rows are listed first and the notice row is then taken out for others. didSelectRow
    // tells the two cases apart by the size of this array, so a further row would need a change
    // there.
    infoTitleArray = {club() ? "车友会公告" : "专区公告", "查看权限与职责"};
    // Only the head moderator writes the notice.
    if (!tagModel || tagModel->plateIdentifier != 1) infoTitleArray.erase(infoTitleArray.begin());

    scroll = std::make_shared<kit::ScrollView>(kit::Rect(0, 64, w, screen.height - 64));
    scroll->backgroundColor = kDetailGrey;
    view()->addSubview(scroll);

    auto self = std::static_pointer_cast<PlateDetailController>(shared_from_this());
    table = std::make_shared<kit::TableView>(kit::Rect(0, kCardHeight, w, 10), kit::TableView::Style::Grouped);
    table->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    table->backgroundColor = kDetailGrey;
    table->separatorColor = kDetailLine;
    // The table is stretched to its full content by refreshUI and the outer scroll view does the
    // moving; two scrolling views would compete for the same drag.
    table->scrollEnabled = false;
    table->registerCellClass<NumberCell>(NumberCell::kReuseIdentifier);
    scroll->addSubview(table);
    table->reloadData();

    topLayout();
    bottomLayout();
    // Needs the follow button from bottomLayout as well as the filled table, so it runs after
    // both. It is called again once the server's lists are in.
    refreshUI();
    getPlateInfo();
    auto weak = weakSelf<PlateDetailController>(this);
    auto& centre = kit::NotificationCenter::defaultCenter();
    focusToken_ = centre.addObserver(kFocusChanged, [weak](const kit::Notification& n) {
        auto s = weak.lock();
        // The notification goes out for every board, so one about another board is ignored here.
        if (!s || n.userInfo["tagID"].integerValue() != s->tagID) return;
        // The board page may hold newer details than the ones handed here.
        if (s->tagModel) s->tagModel->isFocused = n.userInfo["followed"].boolValue();
        s->showFocus();
    });
}

// The key names here are the ones the observer in viewDidLoad reads, so both sides have to change
// together.
void PlateDetailController::postFocusChanged(std::int64_t tagID, bool followed) {
    kit::NotificationCenter::defaultCenter().post(kFocusChanged, {},
                                                  kit::Value{{"tagID", tagID}, {"followed", followed}});
}

// Without a board record the board counts as not followed. The observer sets the flag first and
// calls this afterwards, since the title is read from the model.
void PlateDetailController::showFocus() {
    focusBtn->setTitle(tagModel && tagModel->isFocused ? "取消关注" : "关注");
}

void PlateDetailController::topLayout() {
    const double w = kit::Screen::main().width;
    auto card = std::make_shared<kit::View>(kit::Rect(0, 0, w, kCardHeight));
    card->backgroundColor = kit::Color::white();
    card->layer().borderWidth = 0.5;
    card->layer().borderColor = kDetailLine;
    scroll->addSubview(card);

    plateImage = std::make_shared<HeadImageView>(kit::Rect(13, 25, 70, 70), false);
    kit::ImageLoader::shared().setImage(plateImage->innerImage, tagModel ? tagModel->plateImageString : "",
                                        kit::Image::named("di_plate_icon_normal", {68, 68}));
    card->addSubview(plateImage);

    setFrame({97, 25, w - 107, 18}, kit::Font::system(15), boardDisplayName(platename, club()),
             kit::Color::black(), card);
    // Without a board record the three counts are left blank, and their titles still show.
    const std::string values[] = {tagModel ? tagModel->members : "", tagModel ? tagModel->activity : "",
                                  tagModel ? tagModel->postCount : ""};
    const char* const titles[] = {"成员数", "活跃度", "今日帖子"};
    const double l = w - 113;
    for (int j = 0; j < 3; ++j) {
        const int row = j / 2;
        const int column = j % 2;
        // Two pairs share a row, each title and value taking a quarter of l. At a width of 375, l
        // is 262: the second pair's title starts at 228 and its value at 293.5, ending at 359, 16
        // points from the edge. The third count has row 1 and column 0, so it starts at 97 again,
        // 25 points lower.
        kit::Rect titleFrame{97 + column * l / 2, 50 + row * 25.0, l / 4, 20};
        kit::Rect valueFrame{97 + l / 4 + column * l / 2, 50 + row * 25.0, l / 4, 20};
        // Narrow screens give the third count the whole row below.
        if (w <= 320 && j == 2) {
            // At 320, l is 207 and a quarter is under 52 points. The wider title takes 70 and the
            // value runs from 167 to 304.
            titleFrame = {97, 75, 70, 25};
            valueFrame = {167, 75, l - 70, 25};
        }
        setFrame(titleFrame, kit::Font::system(13), titles[j], kit::Color::rgb(51, 51, 51), card);
        setFrame(valueFrame, kit::Font::system(13), values[j], kit::Color::lightGray(), card);
    }
}

void PlateDetailController::bottomLayout() {
    const double w = kit::Screen::main().width;
    focusBtn = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    // This position is provisional: refreshUI puts the button under the table before viewDidLoad
    // ends.
    focusBtn->setFrame({0, 205, w, kFollowHeight});
    showFocus();
    focusBtn->backgroundColor = kit::Color::white();
    focusBtn->layer().borderWidth = 0.5;
    focusBtn->layer().borderColor = kDetailLine;
    focusBtn->titleLabel()->font = kit::Font::system(15);
    focusBtn->setTitleColor(kit::Color::black());
    auto weak = weakSelf<PlateDetailController>(this);
    focusBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak](kit::Control& sender) {
        if (auto s = weak.lock()) s->cancelFocus(static_cast<kit::Button&>(sender));
    });
    scroll->addSubview(focusBtn);
}

void PlateDetailController::refreshUI() {
    const double w = kit::Screen::main().width;
    // The content size is only right once the pending reload has been laid out, so this has to
    // come before the height is read. If the content is 300 tall, the table covers 120 to 420, the
    // button 430 to 476, and the scroll range is 476.
    table->layoutIfNeeded();
    const double height = table->contentSize().height;
    table->setFrame({0, table->frame().y, w, height});
    focusBtn->setFrame({0, table->frame().maxY() + 10, w, kFollowHeight});
    scroll->setContentSize({w, focusBtn->frame().maxY()});
}

void PlateDetailController::getPlateInfo() {
    auto weak = weakSelf<PlateDetailController>(this);
    WebService::getPlateDetailInfoWithTagID(
        tagModel ? tagModel->tagID : tagID,
        [weak](kit::Value reply, kit::Value) {
            auto s = weak.lock();
            if (!s) return;
            // Whatever its status, the reply's lists are what is known.
            s->mainManagerArray = reply["tagMainManager"].isArray() ? reply["tagMainManager"] : kit::Value::array();
            s->viceManagerArray = reply["tagSubMangers"].isArray() ? reply["tagSubMangers"] : kit::Value::array();
            // The founders' row goes only when the server says there are none; a reply without the
            // number keeps it. Fewer rows make a shorter table, so the reload and the new layout
            // both follow.
            if (s->club() && reply.has("carClubFounderNumber") && reply["carClubFounderNumber"].integerValue() == 0) {
                s->managerTitleArray = {"会长", "副会长"};
            }
            s->table->reloadData();
            s->refreshUI();
        },
        [](const kit::HttpError&) {});
}

int PlateDetailController::numberOfRows(kit::TableView&, int section) {
    return int(section == 0 ? managerTitleArray.size() : infoTitleArray.size());
}

std::shared_ptr<kit::TableViewCell> PlateDetailController::cellForRow(kit::TableView& t, const kit::IndexPath& ip) {
    // The cast holds because viewDidLoad registers NumberCell under this identifier.
    auto cell = std::static_pointer_cast<NumberCell>(t.dequeueReusableCell(NumberCell::kReuseIdentifier));
    const auto& titles = ip.section == 0 ? managerTitleArray : infoTitleArray;
    cell->textLabel()->setText(std::size_t(ip.row) < titles.size() ? titles[std::size_t(ip.row)] : "");
    std::string value;
    if (ip.section == 0 && ip.row == 0) {
        const kit::Value& first = mainManagerArray.empty() ? kit::Value() : mainManagerArray.at(0);
        value = first["nickname"].stringValue();
        // Before the reply arrives the list is empty too, so this text also shows while the
        // request is out.
        if (mainManagerArray.empty()) value = club() ? "暂无会长" : "暂无版主";
    } else if (ip.section == 0 && ip.row == 1) {
        value = std::to_string(viceManagerArray.size());
    }
    // Set for every row, even when empty, because a reused cell would otherwise keep the value of
    // the row it showed before.
    cell->numberLabel->setText(value);
    return cell;
}

void PlateDetailController::willDisplayCell(kit::TableView&, kit::TableViewCell& cell, const kit::IndexPath&) {
    cell.separatorInset = {0, 0, 0, 0};
}

std::string PlateDetailController::roleName(int row) const {
    if (row == 0) return club() ? "会长" : "版主";
    return club() ? "副会长" : "副版主";
}

void PlateDetailController::didSelectRow(kit::TableView& t, const kit::IndexPath& ip) {
    t.deselectRow(ip, true);
    auto nav = navigationController();
    if (!nav) return;
    if (ip.section == 1) {
        // Row 0 is the notice only when both rows are present. For everyone else the single row at
        // 0 is the duties page, which is handled below.
        if (ip.row == 0 && infoTitleArray.size() == 2) {
            auto composer = std::make_shared<DiscussDistributeController>();
            composer->platename = platename;
            composer->tagID = tagID;
            composer->isNoticePost = true;
            nav->pushViewController(composer, true);
            return;
        }
        pushDutyPage(*nav);
        return;
    }
    // Founders have their own page and no application, so this row leaves before
    // managerSelectString is touched.
    if (ip.row == 2) {
        ScreenRouter::push(*nav, "plateFoundation", "奠基者",
                           kit::Value{{"brandID", tagModel ? tagModel->carSeriesID : 0},
                                      {"tagID", tagID},
                                      {"platename", platename}});
        return;
    }
    // Kept in a field because the alert in offerApplication reads it later, after this call has
    // returned.
    managerSelectString = std::size_t(ip.row) < managerTitleArray.size() ? managerTitleArray[std::size_t(ip.row)] : "";
    const kit::Value& list = ip.row == 0 ? mainManagerArray : viceManagerArray;
    // Someone holds the role, so the list is opened. An empty list, which is also the state before
    // the server's reply, leads to the offer to apply.
    if (!list.empty()) {
        ScreenRouter::push(*nav, "plateManager", managerSelectString,
                           kit::Value{{"dataArray", list},
                                      {"managerString", managerSelectString},
                                      {"model", tagModel ? modelRecord(*tagModel) : kit::Value::dict()},
                                      {"tagID", tagID},
                                      {"platename", platename}});
        return;
    }
    offerApplication(ip.row);
}

void PlateDetailController::offerApplication(int row) {
    // A true result means the user is not signed in and has been sent to do so, so nothing more
    // happens on this tap.
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    const std::string role = roleName(row);
    auto alert = std::make_shared<kit::AlertView>(
        "", kit::text::format("%s位置暂缺，要申请成为%s吗?", role.c_str(), role.c_str()),
        std::weak_ptr<kit::AlertViewDelegate>(), "取消", std::vector<std::string>{"确定"});
    auto weak = weakSelf<PlateDetailController>(this);
    alert->onClick = [weak](kit::AlertView&, int index) {
        auto s = weak.lock();
        auto nav = s ? s->navigationController() : nullptr;
        // Index 1 is "确定"; any other button just closes the alert. The screen is looked up again
        // at this point, as it may have closed while the alert was up.
        if (!nav || index != 1) return;
        ScreenRouter::push(*nav, "managerApply", s->managerSelectString,
                           kit::Value{{"tagID", s->tagID}, {"applyString", s->managerSelectString}});
    };
    alert->show();
}

// Works in both directions, following or unfollowing by the current state. The flag and the
// disabled button together keep a second request from starting until the first is answered.
void PlateDetailController::cancelFocus(kit::Button& button) {
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    if (focusing_) return;
    focusing_ = true;
    button.setEnabled(false);
    // Fixed before the request goes out, so the message, the new flag and the delegate call all
    // match what was asked, even if a notification changes the model meanwhile.
    const bool wasFollowed = tagModel && tagModel->isFocused;
    auto weak = weakSelf<PlateDetailController>(this);
    auto release = [weak] {
        if (auto s = weak.lock()) {
            s->focusing_ = false;
            s->focusBtn->setEnabled(true);
        }
    };
    WebService::CommunityPlateHandleWithOp_type(
        10, wasFollowed ? 2 : 1, tagID,
        [weak, release, wasFollowed](kit::Value reply, kit::Value) {
            // Runs before the status is read, and in the failure callback as well, so no outcome
            // leaves the button disabled.
            release();
            auto s = weak.lock();
            if (!s) return;
            // A refusal leaves the flag and the title as they were, so the next tap asks for the
            // same change again.
            if (reply["result"]["status"].intValue() != 1) {
                kit::ProgressHUD::showErrorWithStatus(wasFollowed ? "取消关注失败" : "关注失败");
                return;
            }
            kit::ProgressHUD::showSuccessWithStatus(wasFollowed ? "已取消关注" : "关注后推送相关精选帖子");
            // Updated before showFocus, which picks the title from this flag: after a follow it
            // reads "取消关注".
            if (s->tagModel) s->tagModel->isFocused = !wasFollowed;
            if (auto d = s->delegate.lock()) {
                if (wasFollowed) {
                    d->cancelPlateFocus();
                } else {
                    d->addPlateFocus();
                }
            }
            s->showFocus();
        },
        [release](const kit::HttpError&) {
            release();
            kit::ProgressHUD::dismiss();
        });
}

// Takes the navigation controller as an argument and uses nothing of a particular board, which
// lets ManagerApplyController open the same page.
void PlateDetailController::pushDutyPage(kit::NavigationController& nav) {
    auto page = std::make_shared<AdvertViewController>();
    page->titleName = "查看权限与职责";
    page->adUrl = CommonUtils::serviceWebBase() + "/duty.html";
    nav.pushViewController(page, true);
}

}  // namespace client
