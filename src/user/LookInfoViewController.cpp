/*
 * Builds the whole page once with empty labels, then fills it from three server replies. The
 * profile and honour requests go out side by side; the latest-post request starts only from the
 * profile reply, once its relation and visibility codes allow it. Rows are stacked by reading the
 * frame of the one above, so a row that grows moves what lies below it, and the card at the end
 * sets the scroll height. Following or unfollowing changes nothing locally: a successful answer
 * reloads the page. Blocking is kept through BlockModel and mirrored in isblocked. Callbacks hold
 * the page weakly, so a late answer finds nothing to update once the page is gone.
 */
#include "src/user/LookInfoViewController.h"

#include <algorithm>
#include <utility>

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Image.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/net/AccountRequest.h"
#include "src/net/CommonUtils.h"
#include "src/net/GrowthRequest.h"
#include "src/net/ReportRequest.h"
#include "src/net/WebService.h"
#include "src/session/BlockModel.h"
#include "src/session/LoginGate.h"
#include "src/session/SignIn.h"
#include "src/session/Users.h"
#include "src/ui/ColorExtensions.h"
#include "src/ui/DisplayImageView.h"
#include "src/ui/GDPopoverView.h"
#include "src/ui/PopupController.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {
// Used twice, for the bar's own height and for the space the scroll view leaves free, so the two
// must stay equal.
constexpr double kBottomBar = 54;
constexpr double kInfoRow = 45;
constexpr double kCardHeight = 120;
kit::Color lookHex(const char* hex) { return colorWithHexString(hex, 1); }

std::shared_ptr<kit::Label> lookLabel(const kit::Rect& frame, double size, const char* hex,
                                      kit::TextAlignment align = kit::TextAlignment::Left) {
    auto label = std::make_shared<kit::Label>(frame);
    label->font = kit::Font::system(size);
    label->textColor = lookHex(hex);
    label->textAlignment = align;
    return label;
}

// A reply's value as a relation or a visibility code; text, numbers out of
// range and missing values count as 0, the most guarded reading.
int codeOf(const kit::Value& v) {
    // The range check matters beyond tidiness: styleAttention() uses the relation as an index into
    // a table of three. A 2 stays 2, while 3 or -1 becomes 0.
    if (!v.isInt() && !v.isReal()) return 0;
    const std::int64_t n = v.integerValue();
    return n >= 0 && n <= 2 ? static_cast<int>(n) : 0;
}

// A count that arrives as text is shown as "0" and is not parsed.
std::string countText(const kit::Value& v) { return std::to_string(v.isString() ? 0 : v.integerValue()); }
}  // namespace

// The delegates handed to sheets, alerts and the card need a shared pointer to this page, so the
// page must already be owned by one when this is called.
std::shared_ptr<LookInfoViewController> LookInfoViewController::self() {
    return std::static_pointer_cast<LookInfoViewController>(shared_from_this());
}

// False when nobody is signed in, and also for a closed account, since a non-empty id cannot equal
// an empty one.
bool LookInfoViewController::isOwnPage() const {
    const std::string me = Users::getUID();
    return !me.empty() && me == uid();
}

void LookInfoViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // Read once here; afterwards pullBlacklist() and the alert answer keep the flag in step with
    // BlockModel.
    isblocked = !uid().empty() && BlockModel::contains(BlockModel::kUsers, uid());
    const double w = kit::Screen::main().width;
    const double h = kit::Screen::main().height;
    // Width left for a row's value after the right margin 13, a gap of 16, and the caption's start
    // 48 and width 60. On a screen 375 wide this is 238, so values start at 124 and captions end
    // at 108. It must be set before buildRow() runs, which sizes its labels by it.
    labWidth = w - 13 - 16 - 48 - 60;
    auto weak = weakSelf<LookInfoViewController>(this);
    // After a sign-in the data is fetched again, since the relation shown depends on who is
    // looking. The token is held in a member for the page's lifetime, and the weak pointer keeps
    // the observer from holding the page alive.
    loginObserver_ = kit::NotificationCenter::defaultCenter().addObserver(SignIn::kLoginSuccess, [weak](const auto&) {
        if (auto s = weak.lock(); s && !s->uid().empty()) s->loadUserData();
    });
    if (isNewsGoto) {
        if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
    }
    moreBtn = std::make_shared<kit::Button>(kit::Rect{w - 44, 20, 44, 44});
    moreBtn->setImage(kit::Image::named("im_conversation_more"));
    moreBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak](kit::Control&) {
        if (auto s = weak.lock()) s->moreClicked();
    });
    navigationView->addSubview(moreBtn);
    setTitle("查看资料");

    // On one's own page the bottom bar is hidden and the scroll view takes its space. With a
    // screen height of 667 the list is 603 high there and 549 on someone else's page.
    const bool own = isOwnPage();
    scrollerView = std::make_shared<kit::ScrollView>(kit::Rect{0, 64, w, h - 64 - (own ? 0 : kBottomBar)});
    scrollerView->alwaysBounceVertical = true;
    scrollerView->showsVerticalScrollIndicator = false;
    scrollerView->backgroundColor = lookHex("#F5F5F5");
    view()->addSubview(scrollerView);

    bottomView = std::make_shared<kit::View>(kit::Rect{0, h - kBottomBar, w, kBottomBar});
    bottomView->backgroundColor = kit::Color::white();
    auto topLine = std::make_shared<kit::View>(kit::Rect{0, 0, w, 0.5});
    topLine->backgroundColor = lookHex("#E6E6E6");
    bottomView->addSubview(topLine);
    attentionBtn = std::make_shared<kit::Button>(kit::Rect{(w - 250) / 2, 9, 250, 36});
    attentionBtn->layer().cornerRadius = 3;
    attentionBtn->setClipsToBounds(true);
    attentionBtn->titleLabel()->font = kit::Font::system(15);
    attentionBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak](kit::Control&) {
        if (auto s = weak.lock()) s->attentionClicked();
    });
    // Stays hidden until the first profile reply tells the relation; styleAttention() then reveals
    // it with the matching title.
    attentionBtn->hidden = true;
    bottomView->addSubview(attentionBtn);
    bottomView->hidden = own;
    view()->addSubview(bottomView);

    // The order is fixed: each part is placed by the bottom edge of the one before. The head ends
    // at 210, the achievements cover 219 to 339, and the rows then start at 348, 393, 438 and 492,
    // which gives a first content height of 537.
    buildHead(w);
    buildAchievements(w);
    sexView = buildRow(achievementView->frame().maxY() + 9, "im_userinfo_gender_bg", {13, 13.5, 22, 19}, "性别",
                       sexLab, false);
    ageView = buildRow(sexView->frame().maxY(), "im_userinfo_age_bg", {13, 13.5, 22, 20}, "年龄", ageLab, true);
    signatureView = buildRow(ageView->frame().maxY(), "im_userinfo_introduce_bg", {13, 13.5, 22, 19}, "个人介绍",
                             sigLab, true);
    carView = buildRow(signatureView->frame().maxY() + 9, "im_userinfo_car_bg", {13, 11.5, 22, 22}, "认证座驾",
                       carLab, false);
    // A content width of 0 leaves nothing to scroll sideways; only the height counts.
    scrollerView->setContentSize({0, carView->frame().maxY()});

    // A closed account still gets the full, empty layout, but no request is sent for it. The check
    // comes after building so that the page has its views either way.
    if (uid().empty()) {
        kit::ProgressHUD::showErrorWithStatus("该用户已注销");
        return;
    }
    loadUserData();
}

// Creates the avatar, level badge, name, role line and the two counters. All of them are
// positioned inside a fixed block 210 high, which buildAchievements() uses as its starting edge.
void LookInfoViewController::buildHead(double w) {
    baseView = std::make_shared<kit::View>(kit::Rect{0, 0, w, 210});
    baseView->backgroundColor = kit::Color::white();
    scrollerView->addSubview(baseView);
    userHeadImg = std::make_shared<kit::ImageView>(kit::Rect{w / 2 - 40, 15, 80, 80});
    userHeadImg->layer().cornerRadius = 40;
    userHeadImg->layer().borderWidth = 1;
    userHeadImg->layer().borderColor = lookHex("#FFD800");
    userHeadImg->setClipsToBounds(true);
    userHeadImg->contentMode = kit::ContentMode::ScaleAspectFill;
    // Image views commonly ignore touches by default, so this is set for the tap below to arrive.
    userHeadImg->userInteractionEnabled = true;
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    auto weak = weakSelf<LookInfoViewController>(this);
    tap->addTarget(this, [weak](kit::GestureRecognizer&) {
        if (auto s = weak.lock()) s->showImage();
    });
    userHeadImg->addGestureRecognizer(tap);
    baseView->addSubview(userHeadImg);
    auto levelImg = std::make_shared<kit::ImageView>(kit::Rect{w / 2 - 66.5, 81.5, 133, 33});
    levelImg->image = kit::Image::named("im_userinfo_ levelbg");
    baseView->addSubview(levelImg);
    levelLabel = lookLabel({w / 2 - 40, 87.5, 80, 25}, 15, "#FFFFFF", kit::TextAlignment::Center);
    baseView->addSubview(levelLabel);
    nameLab = lookLabel({0, 119.5, w, 20}, 15, "#333333", kit::TextAlignment::Center);
    baseView->addSubview(nameLab);
    statusLab = std::make_shared<UNScrollLabel>(kit::Rect{94, nameLab->frame().maxY() + 4, w - 188, 15});
    // The control's own orange would show as a bar for a user without board roles.
    statusLab->backgroundColor = kit::Color::clear();
    statusLab->setFont(kit::Font::system(13));
    statusLab->setTextColor(lookHex("#999999"));
    baseView->addSubview(statusLab);
    // Makes one of the two bold counters, each half the screen wide; their captions sit below in
    // the same halves.
    const auto count = [&](double x) {
        auto label = lookLabel({x, 157, w / 2, 30}, 19, "#666666", kit::TextAlignment::Center);
        label->font = kit::Font::boldSystem(19);
        baseView->addSubview(label);
        return label;
    };
    attentionLabelNumber = count(0);
    fansLabelNumber = count(w / 2);
    for (int i = 0; i < 2; ++i) {
        auto caption = lookLabel({i * w / 2, 186, w / 2, 20}, 13, "#999999", kit::TextAlignment::Center);
        caption->setText(i == 0 ? "关注" : "粉丝");
        baseView->addSubview(caption);
    }
}

// Fills achImgArr and achTitleArr with exactly kSlots entries each. applyHonour() indexes both
// without checking their size, so this must run before any reply is applied.
void LookInfoViewController::buildAchievements(double w) {
    achievementView = std::make_shared<kit::View>(kit::Rect{0, baseView->frame().maxY() + 9, w, 120});
    achievementView->backgroundColor = kit::Color::white();
    scrollerView->addSubview(achievementView);
    auto caption = lookLabel({13, 14, 80, 13}, 13, "#333333");
    caption->setText("成就称号");
    achievementView->addSubview(caption);
    auto strip = std::make_shared<kit::ScrollView>(kit::Rect{1, 0, w, 120});
    strip->showsHorizontalScrollIndicator = false;
    // Six slots of 72 make 432, wider than a 375 screen, so the strip scrolls sideways there.
    strip->setContentSize({72.0 * kSlots, 0});
    achievementView->addSubview(strip);
    auto weak = weakSelf<LookInfoViewController>(this);
    for (int i = 0; i < kSlots; ++i) {
        auto icon = std::make_shared<kit::ImageView>(kit::Rect{72.0 * i, 0, 72, 120});
        icon->tag = 100 + i;
        icon->userInteractionEnabled = true;
        auto tap = std::make_shared<kit::TapGestureRecognizer>();
        // The slot number is captured by value, because the loop variable is gone by the time of
        // the tap. The same number later indexes achDataArr.
        tap->addTarget(this, [weak, i](kit::GestureRecognizer&) {
            if (auto s = weak.lock()) s->achievementClicked(i);
        });
        icon->addGestureRecognizer(tap);
        strip->addSubview(icon);
        auto title = lookLabel({72.0 * i, 95, 72, 15}, 13, "#666666", kit::TextAlignment::Center);
        strip->addSubview(title);
        achImgArr.push_back(icon);
        achTitleArr.push_back(title);
    }
}

// Adds one caption and value row at height y and returns it so that the caller can place the next
// one below. The value label is handed back through the reference, for applyUserInfo() to fill
// later.
std::shared_ptr<kit::View> LookInfoViewController::buildRow(double y, const char* icon, kit::Rect iconFrame,
                                                            const char* caption, std::shared_ptr<kit::Label>& value,
                                                            bool separator) {
    const double w = kit::Screen::main().width;
    auto row = std::make_shared<kit::View>(kit::Rect{0, y, w, kInfoRow});
    row->backgroundColor = kit::Color::white();
    auto image = std::make_shared<kit::ImageView>(iconFrame);
    image->image = kit::Image::named(icon);
    row->addSubview(image);
    auto title = lookLabel({48, 12.5, 60, 21}, 14, "#333333");
    title->setText(caption);
    row->addSubview(title);
    value = lookLabel({w - 13 - labWidth, 12.5, labWidth, 21}, 14, "#999999", kit::TextAlignment::Right);
    // No line limit, so a long signature or car list can wrap when applyUserInfo() enlarges the
    // row.
    value->numberOfLines = 0;
    row->addSubview(value);
    // The line starts at 48, level with the caption, and is drawn at the row's top edge, so it
    // parts this row from the one above.
    if (separator) {
        auto line = std::make_shared<kit::ImageView>(kit::Rect{48, 0, w, 1});
        line->image = kit::Image::named("us_common_line");
        row->addSubview(line);
    }
    scrollerView->addSubview(row);
    return row;
}

void LookInfoViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // Repeated from viewDidLoad() because another screen may have hidden the bar while this one
    // was covered.
    if (isNewsGoto) {
        if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
    }
}

void LookInfoViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    // Runs each time the page leaves the screen, also when another page is pushed over it, and
    // whether or not a relation changed. The opener's list is held weakly and may already be gone.
    if (auto d = delegate.lock()) d->updateSocialList();
}

void LookInfoViewController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    // Progress and error messages are not tied to this view, so they are ended here and do not
    // linger over the next screen.
    kit::ProgressHUD::dismiss();
}

// ---- Requests ----

void LookInfoViewController::loadUserData() {
    getUserInfo();
    getUserHonour();
}

void LookInfoViewController::getUserInfo() {
    auto weak = weakSelf<LookInfoViewController>(this);
    WebService::getUserInfomationWithUserID(
        uid(),
        [weak](const kit::Value& reply, const kit::Value&) {
            if (auto s = weak.lock()) s->applyUserInfo(reply);
        },
        [](const kit::HttpError&) {});
}

void LookInfoViewController::getUserHonour() {
    auto weak = weakSelf<LookInfoViewController>(this);
    GrowthRequest::getUserHonourWithUserID(
        uid(), 2,
        [weak](const kit::Value& reply, const kit::Value&) {
            if (auto s = weak.lock()) s->applyHonour(reply);
        },
        [](const kit::HttpError&) {});
}

// Called only from applyUserInfo(), after the visibility rule has let this viewer through and the
// rows have their final heights.
void LookInfoViewController::showUserDiscuss() {
    auto weak = weakSelf<LookInfoViewController>(this);
    WebService::getUserLatestDiscussionPostsWithOp_type(
        6, 1, 1, uid(),
        [weak](const kit::Value& reply, const kit::Value&) {
            if (auto s = weak.lock()) s->applyLatestPost(reply);
        },
        [](const kit::HttpError&) {});
}

// ---- Replies ----

void LookInfoViewController::applyUserInfo(const kit::Value& reply) {
    // The steps below depend on their order: the codes come before the button style, and the
    // signature row before the car row, which in turn must be placed before the card.
    const kit::Value& info = reply["user_info"];
    const kit::Value& roles = info["post_tag_roles"];
    if (roles.isArray() && roles.size() > 0) {
        std::string line;
        for (const kit::Value& role : roles.arr()) {
            // Each role ends in a space that parts it from the next. A tag X with role 1 adds
            // "X专区版主 ", and with another number "X专区副版主 ".
            line += role["postTagName"].stringValue() + "专区" + (role["role"].intValue() == 1 ? "版主" : "副版主") + " ";
        }
        statusLab->setTitle(line, true);
    }
    const kit::Value& extra = info["user_extra_info"];
    relation = codeOf(extra["relation"]);
    publicStatus = codeOf(extra["publicStatus"]);
    styleAttention();
    attentionLabelNumber->setText(countText(extra["followCount"]));
    fansLabelNumber->setText(countText(extra["fansCount"]));
    kit::ImageLoader::shared().setImage(userHeadImg, info["icon"].stringValue(),
                                        kit::Image::named("us_headimage_default"));
    // A reply without the original picture leaves the earlier address in place, and showImage()
    // goes on using it.
    if (!info["icon_original"].isNull()) imgUrl = info["icon_original"].stringValue();
    if (!info["nickname"].isNull()) nameLab->setText(info["nickname"].stringValue());
    sexLab->setText(info["sex"].intValue() == 1 ? "男" : "女");
    ageLab->setText(info["age"].stringValue());

    // Rows grow with their text; a reload lays them out anew from the last reply.
    const double w = kit::Screen::main().width;
    // Gives the text's height at the label's font size and width, but never less than a normal
    // row: a measured 30 becomes 45, and 80 stays 80.
    const auto fit = [&](const std::string& text) {
        return std::max(kInfoRow, CommonUtils::heightForString(text, 14, labWidth));
    };
    const kit::Value& comment = info["comment"];
    const kit::Rect oneLine{w - 13 - labWidth, 12.5, labWidth, 21};
    double sigHeight = kInfoRow;
    if (comment.isNull()) {
        sigLab->setText("无");
        // The frame is reset as well as the text, since an earlier reply may have stretched the
        // label.
        sigLab->setFrame(oneLine);
    } else {
        sigLab->setText(comment.stringValue());
        sigHeight = fit(comment.stringValue());
        sigLab->setFrame({oneLine.x, 0, labWidth, sigHeight});
    }
    // Grown from the age row, which never moves. With a signature 80 high this row spans 438 to
    // 518, and the car row then starts at 527 instead of 492.
    signatureView->setFrame({0, ageView->frame().maxY(), w, sigHeight});

    std::string cars;
    const kit::Value& certified = info["cert_car_types"];
    if (certified.isArray()) {
        for (const kit::Value& car : certified.arr()) {
            // Only certified cars are listed. Names are joined with "、" before every one but the
            // first, so A and B give "A、B"; with none left the row falls back to one line reading
            // "暂无".
            if (car["cert_status"].intValue() != 1) continue;
            cars += (cars.empty() ? "" : "、") + car["name"].stringValue();
        }
    }
    const double carHeight = cars.empty() ? kInfoRow : fit(cars);
    carView->setFrame({0, signatureView->frame().maxY() + 9, w, carHeight});
    carLab->setFrame(cars.empty() ? oneLine : kit::Rect{oneLine.x, 0, labWidth, carHeight});
    carLab->setText(cars.empty() ? "暂无" : cars);

    // Own page: no card. Visibility 1 asks for at least a follow, so only relation 0 is turned
    // away; visibility 2 asks for friendship, so relations 0 and 1 are. In those cases a notice
    // card is shown and no post is requested. Otherwise the old card is removed first and the new
    // one waits for the reply.
    if (isOwnPage()) {
        placeCard(nullptr);
    } else if (publicStatus == 1 && relation == 0) {
        placeCard(std::make_shared<DynamicView>(kit::Rect{0, carView->frame().maxY() + 9, w, kCardHeight}, 3));
        dynamicView->setNoAccessText("对方设置为只有粉丝才能看到发帖动态哦");
    } else if (publicStatus == 2 && relation != 2) {
        placeCard(std::make_shared<DynamicView>(kit::Rect{0, carView->frame().maxY() + 9, w, kCardHeight}, 3));
        dynamicView->setNoAccessText("对方设置为只有好友才能看到发帖动态哦");
    } else {
        placeCard(nullptr);
        showUserDiscuss();
    }
}

void LookInfoViewController::styleAttention() {
    static const struct {
        const char* title;
        const char* color;
        const char* background;
    } kLooks[] = {{"立即关注", "#333333", "#FFC800"}, {"已关注", "#E6E6E6", "#B3B3B3"}, {"好友", "#333333", "#FFC800"}};
    // Relation 0 is not following, 1 following, 2 friends, in the table's order. codeOf() keeps
    // the index in range; a relation set in another way must do the same.
    const auto& look = kLooks[relation];
    attentionBtn->hidden = false;
    attentionBtn->setTitle(look.title);
    attentionBtn->setTitleColor(lookHex(look.color));
    attentionBtn->setBackgroundImage(imageWithColor(lookHex(look.background)));
}

// One card at most: a reload takes the old one away before the new one comes.
void LookInfoViewController::placeCard(std::shared_ptr<DynamicView> card) {
    // Removed from its parent before the member is replaced, because the scroll view would
    // otherwise go on showing the old card.
    if (dynamicView) dynamicView->removeFromSuperview();
    dynamicView = std::move(card);
    if (!dynamicView) {
        // Without a card the content ends at the car row, so no blank space stays behind.
        scrollerView->setContentSize({0, carView->frame().maxY()});
        return;
    }
    scrollerView->addSubview(dynamicView);
    scrollerView->setContentSize({0, dynamicView->frame().maxY()});
}

void LookInfoViewController::applyLatestPost(const kit::Value& reply) {
    if (isOwnPage()) return;
    const double w = kit::Screen::main().width;
    // Taken from the car row as it stands now, after any growth, not from its first position.
    const kit::Rect frame{0, carView->frame().maxY() + 9, w, kCardHeight};
    const std::int64_t count = reply["postCount"].isString() ? 0 : reply["postCount"].integerValue();
    // A missing or textual count is treated like zero posts and gets the empty notice, without
    // looking at "postLatest".
    if (count <= 0) {
        placeCard(std::make_shared<DynamicView>(frame, 3));
        dynamicView->setNoDiscussDataText("对方暂无发帖动态", "共0条帖子");
        return;
    }
    const kit::Value& post = reply["postLatest"];
    const kit::Value& images = post["postImages"];
    const bool withImage = images.isArray() && images.size() > 0;
    // placeCard() must come first, as the calls below work on the member it sets.
    placeCard(std::make_shared<DynamicView>(frame, withImage ? 1 : 2));
    // Lets the card call toDiscussHistoryList() on this page; the notice cards above get no
    // delegate.
    dynamicView->delegate = std::static_pointer_cast<DynamicDelegate>(self());
    const std::string number = std::to_string(count);
    if (withImage) {
        // Taking the first picture is allowed only because withImage has checked that the array is
        // not empty.
        dynamicView->setDynamicImg(images.arr().front(), number, post["content"].stringValue(),
                                   post["time_gap"].stringValue(), post["followCount"].stringValue());
    } else {
        dynamicView->setDynamicDiscussNumber(number, post["content"].stringValue(), post["time_gap"].stringValue(),
                                             post["followCount"].stringValue());
    }
}

void LookInfoViewController::applyHonour(const kit::Value& reply) {
    const kit::Value& rank = reply["rank_ref_infos"];
    levelLabel->setText("Lv." + rank["exper_rank"].stringValue());
    // Every slot is cleared first, so a later reply with fewer achievements leaves none behind.
    achDataArr = kit::Value::array();
    for (int i = 0; i < kSlots; ++i) {
        achImgArr[i]->image = nullptr;
        achTitleArr[i]->setText("");
        achTitleArr[i]->textColor = lookHex("#666666");
    }
    const kit::Value& achievements = rank["achievements"];
    if (!achievements.isArray()) return;
    // Stops at whichever is smaller, so further achievements are ignored: a reply with eight fills
    // six slots, one with two leaves four cleared.
    for (int i = 0; i < kSlots && i < static_cast<int>(achievements.size()); ++i) {
        const kit::Value& a = achievements.arr()[i];
        const bool reached = a["titleStatus"].intValue() == 1;
        kit::ImageLoader::shared().setImage(achImgArr[i], a[reached ? "iconChkHighlight" : "iconChkDefault"].stringValue(),
                                            kit::Image::named("ach_icon_default"));
        if (!reached) achTitleArr[i]->textColor = lookHex("#b3b3b3");
        achTitleArr[i]->setText(a["title"].stringValue());
        // The card is titled by the achievement's name; "achievementType" is its number.
        kit::Value details = a["titleDetails"];
        if (details.isDict()) details["title"] = a["title"];
        // Pushed even when it is not a dictionary, so that entry i always belongs to slot i.
        // Skipping one would make later taps open the wrong card; achievementClicked() rejects
        // such entries instead.
        achDataArr.push(std::move(details));
    }
}

// ---- Actions ----

void LookInfoViewController::attentionClicked() {
    // A true answer ends the tap here, before the relation is looked at.
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    // Following is sent at once, while giving up a follow or a friendship is first confirmed in a
    // sheet headed by the nickname.
    if (relation == 0) {
        relate(1);
        return;
    }
    auto sheet = std::make_shared<kit::ActionSheet>(nameLab->text(), std::static_pointer_cast<kit::ActionSheetDelegate>(self()),
                                                    "取消", "取消关注");
    sheet->showInView(view());
}

void LookInfoViewController::actionSheetClickedButtonAtIndex(kit::ActionSheet&, int index) {
    // Index 0 is the unfollow button; any other index leaves the relation as it is.
    if (index == 0) relate(2);
}

// opType 1 follows and 2 unfollows. The flag is raised before sending and lowered in both
// callbacks; if one path missed it, the button would stay dead for the rest of the page's life.
void LookInfoViewController::relate(int opType) {
    if (relating_) return;
    relating_ = true;
    auto weak = weakSelf<LookInfoViewController>(this);
    AccountRequest::userRelationMakeWithOp_type(
        opType, uid(),
        [weak, opType](const kit::Value&, const kit::Value& status) {
            auto s = weak.lock();
            if (!s) return;
            s->relating_ = false;
            if (status.intValue() == 1) {
                // The button, the fan count and the card's visibility all hang on the new
                // relation, so they are fetched afresh and not adjusted here.
                s->loadUserData();
            } else {
                kit::ProgressHUD::showErrorWithStatus(opType == 1 ? "关注失败" : "取消关注失败");
            }
        },
        [weak](const kit::HttpError&) {
            if (auto s = weak.lock()) s->relating_ = false;
        });
}

void LookInfoViewController::moreClicked() {
    const kit::Rect f = moreBtn->frame();
    // Built anew on each tap so that the first row's wording follows isblocked. On a 375 screen
    // the button covers 331 to 375 and ends at 64, which puts the point at 353, 44.
    auto menu = GDPopoverView::initWithPoint({f.x + f.width / 2, f.maxY() - 20},
                                             {isblocked ? "取消屏蔽" : "屏蔽此人", "  举报"},
                                             {"im_more_blacklist", "im_more_report"});
    auto weak = weakSelf<LookInfoViewController>(this);
    menu->selectRowAtIndex = [weak](int row) {
        auto s = weak.lock();
        if (!s) return;
        // The row numbers follow the order of the titles above; reordering those means changing
        // these too.
        if (row == 0) s->pullBlacklist();
        if (row == 1) s->report();
    };
    menu->show();
}

// Unblocking takes effect at once, while blocking only opens a question; the write itself waits
// for alertViewClickedButtonAtIndex().
void LookInfoViewController::pullBlacklist() {
    if (isblocked) {
        BlockModel::cancelBlockingWithUserID(uid());
        isblocked = false;
        return;
    }
    if (isOwnPage()) {
        kit::ProgressHUD::showErrorWithStatus("您不能屏蔽自己");
        return;
    }
    if (uid().empty()) return;
    auto alert = std::make_shared<kit::AlertView>("确定要屏蔽此人?", "屏蔽之后，你将看不到此人的发帖信息",
                                                  std::static_pointer_cast<kit::AlertViewDelegate>(self()), "取消",
                                                  std::vector<std::string>{"确定"});
    alert->tag = kBlockAlertTag;
    alert->show();
}

void LookInfoViewController::alertViewClickedButtonAtIndex(kit::AlertView& alert, int index) {
    if (alert.tag != kBlockAlertTag || index != 1) return;
    // The flag changes only when the write reports success, so the menu does not offer to unblock
    // someone who was never stored.
    if (BlockModel::writeBlockingWithUserID(uid())) isblocked = true;
}

void LookInfoViewController::report() {
    // The callbacks capture nothing of the page, so they can answer even after it has been closed.
    kit::ProgressHUD::showWithStatus("举报中...");
    // Any answer is thanked, whatever its status.  A request that fails says
    // nothing of this screen's own: the progress ends, and the transport
    // shows its text where it has one.
    ReportRequest::reportUserWithUid(
        uid(), "", "", [](const kit::Value&, const kit::Value&) {
            kit::ProgressHUD::showSuccessWithStatus("我们已收到您的举报");
        },
        [](const kit::HttpError&) { kit::ProgressHUD::dismiss(); });
}

void LookInfoViewController::achievementClicked(int slot) {
    // Empty slots can be tapped too; before the honour reply, or past its last entry, there is no
    // data and the tap does nothing.
    if (slot < 0 || slot >= static_cast<int>(achDataArr.size())) return;
    const kit::Value& details = achDataArr.arr()[slot];
    if (!details.isDict()) return;
    // The card is the award pages' own, made by name and laid over this page.
    auto card = std::dynamic_pointer_cast<PopupController>(ScreenRouter::make("achievementCard", "", details));
    // The cast gives null when the router makes no card or something that is not a popup; nothing
    // is shown then.
    if (card) card->showOver(*view());
}

void LookInfoViewController::showImage() {
    // Needs both the picture already on screen and the address of the original, so a tap before
    // they are there is ignored.
    if (!userHeadImg->image || imgUrl.empty()) return;
    const double w = kit::Screen::main().width;
    DisplayImageView::initWithImage(userHeadImg->image, {w / 2 - 40, 84, 80, 80}, imgUrl);
}

// Called through DynamicDelegate by the post card. It hands on the id together with the nickname
// as currently shown.
void LookInfoViewController::toDiscussHistoryList() {
    if (auto nav = navigationController()) {
        ScreenRouter::push(*nav, "discussHistory", "", kit::Value{{"pf_uid", uid()}, {"username", nameLab->text()}});
    }
}

}  // namespace client
