/*
 * Builds the community home as three pages side by side in one paging scroll view, and sends its
 * taps on to other screens. viewDidLoad creates the pages first, then the segment and the
 * navigation buttons, and finally asks for the tags. Segment and scroll view follow each other:
 * selectIndex moves the scroll view, and scrollViewDidScroll turns its offset into scrollPage, the
 * segment's progress and the post button's alpha. Screens are opened through the navigation
 * controller, and without one a tap opens nothing. Handlers for buttons, notifications and the
 * timer hold the controller weakly, so they don't keep it alive.
 */
#include "src/forum/HotViewController.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Screen.h"
#include "kit/services/Analytics.h"
#include "kit/ui/Application.h"
#include "kit/ui/Color.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/Window.h"
#include "src/media/ZHRecordTool.h"
#include "src/session/LoginGate.h"
#include "src/session/Users.h"
#include "src/session/RankingFile.h"
#include "src/session/TimeRecordFile.h"
#include "src/ui/AwardHook.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/TabBarBadge.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

const kit::Color kHomeBackground = kit::Color::rgb(245, 245, 245);

}  // namespace

// shared_from_this needs the controller to be owned by a shared_ptr already, so this can't be
// called from its constructor.
std::shared_ptr<HotViewController> HotViewController::self() {
    return std::static_pointer_cast<HotViewController>(shared_from_this());
}

// ---- Building ----

void HotViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    std::weak_ptr<HotViewController> weak = self();
    auto& center = kit::NotificationCenter::defaultCenter();
    resignObserver_ = center.addObserver("ResignActiveStopVoice", [weak](const kit::Notification&) {
        if (auto s = weak.lock()) s->cancelRecord();
    });
    topicPostObserver_ = center.addObserver("topicPostNotification", [weak](const kit::Notification&) {
        if (auto s = weak.lock()) s->topicNewsNotificate();
    });
    focusPage = 1;
    discussionPage = 1;
    scrollPage = 0;
    chooseAllFilter = true;
    RankingFile::writeRankingFile();
    view()->backgroundColor = kHomeBackground;
    back_Btn->hidden = true;
    initView();
    initTopView();
    addNavigationButtons();
    getCommunityTags();
}

void HotViewController::initView() {
    const kit::Screen& screen = kit::Screen::main();
    const double w = screen.width;
    const double h = screen.height;

    // The pages leave 64 free at the top and 49 at the bottom, together 113: on a 667-high screen
    // they run from 64 to 618.
    scroll = std::make_shared<kit::ScrollView>(kit::Rect{0, 64, w, h - 113});
    scroll->pagingEnabled = true;
    scroll->showsHorizontalScrollIndicator = false;
    // Off here so that a tap on the status bar goes to a table; scrollViewDidScroll moves the flag
    // between the two post lists.
    scroll->scrollsToTop = false;
    scroll->setContentSize({w * kPages, h - 113});
    scroll->setDelegate(std::static_pointer_cast<kit::ScrollViewDelegate>(self()));
    view()->addSubview(scroll);

    std::weak_ptr<HotViewController> weak = self();
    // A first size only, 10 plus the strip's 145. refreshTagCollectUI later makes the strip 155
    // high and the header 165, or 210 with the sign-in bar.
    postHeaderView = std::make_shared<kit::View>(kit::Rect{0, 0, w, 155});
    topicCollect = TopicCollectionView::initWithFrame({0, 10, w, 145}, TopicCollectionView::kHotTopics);
    topicCollect->delegate = std::static_pointer_cast<TopicCollectDelegate>(self());
    topicCollect->moreBtn->number->textColor = kit::Color::rgb(102, 102, 102);
    topicCollect->moreBtn->zanImage->image = kit::Image::named("ra_lastday_entrance");
    topicCollect->moreBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->topicSelect();
    });
    postHeaderView->addSubview(topicCollect);
    discussView = PostRecommendView::initWithFrame({0, 0, w, h - 113});
    discussView->tagDelegate = std::static_pointer_cast<CommunityTagDelegate>(self());
    discussView->delegate = std::static_pointer_cast<HotViewDelegate>(self());
    discussView->discussTable->scrollsToTop = true;
    discussView->discussTable->setTableHeaderView(postHeaderView);
    scroll->addSubview(discussView);

    // Added to the view and not to the scroll view, so it stays put while the pages slide beneath.
    // It ends 13 from the right edge and 12 above the pages' bottom, at h - 61 against h - 49.
    distributeBtn = std::make_shared<kit::Button>(kit::Rect{w - 82, h - 130, 69, 69});
    distributeBtn->setBackgroundImage(kit::Image::named("di_post_default"), kit::ControlState::Normal);
    distributeBtn->setBackgroundImage(kit::Image::named("di_post_click"), kit::ControlState::Highlighted);
    distributeBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->distribute();
    });
    view()->addSubview(distributeBtn);

    // Starts kFilterHeight down and is 40 shorter than the page. That 40 is a literal inside 153,
    // so a change to kFilterHeight needs one here as well.
    focusView = DiscussionView::initWithFrame({w, kFilterHeight, w, h - 153});
    focusView->hideTopView = true;
    focusView->tagCanTap = true;
    focusView->tagDelegate = std::static_pointer_cast<CommunityTagDelegate>(self());
    focusView->delegate = std::static_pointer_cast<HotViewDelegate>(self());
    focusView->discussTable->scrollsToTop = false;
    scroll->addSubview(focusView);

    plateHeaderView = std::make_shared<kit::View>(kit::Rect{0, 0, w, 165});
    plateCollect = TopicCollectionView::initWithFrame({0, 10, w, 155}, TopicCollectionView::kHotPlates);
    plateCollect->delegate = std::static_pointer_cast<TopicCollectDelegate>(self());
    plateCollect->hotLabel->setText("热门专区");
    plateCollect->moreBtn->number->setText("已关注列表");
    plateCollect->moreBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->allPlateChoose();
    });
    plateHeaderView->addSubview(plateCollect);
    createFilterView();
    focusView->discussTable->setTableHeaderView(plateHeaderView);

    plateView = PlateView::initWithFrame({2 * w, 0, w, h - 113});
    plateView->delegate = std::static_pointer_cast<PlateViewDelegate>(self());
    scroll->addSubview(plateView);
}

void HotViewController::initTopView() {
    const double w = kit::Screen::main().width;
    segment = RovoSegment::lceSwitchCGRect({0, 20, 160, 44});
    // Only x changes: y stays at 20, as 42 is 20 plus half of 44. At a width of 375 the segment
    // starts at 107.5.
    segment->setCenter({w / 2, 42});
    segment->backgroundColor = kit::Color::rgb(4, 19, 27);
    segment->setNormalColor(kit::Color::rgb(168, 168, 168));
    segment->setSelectedColor(kit::Color::rgb(255, 205, 52));
    // The order is that of the pages from left to right, and of the events in selectIndex.
    segment->setTitleArray({"推荐", "最新", "专区"});
    segment->setSliderType(1);
    segment->delegate = std::static_pointer_cast<RovoSegmentDelegate>(self());
    navigationView->addSubview(segment);
}

void HotViewController::addNavigationButtons() {
    const double w = kit::Screen::main().width;
    std::weak_ptr<HotViewController> weak = self();
    struct Entry {
        kit::Rect button;
        kit::Rect icon;
        const char* image;
        void (HotViewController::*action)();
        std::shared_ptr<kit::Button>* slot;
    };
    const Entry entries[] = {
        {{w - 96, 20, 44, 44}, {w - 75, 32.5, 17, 19}, "di_community_rank_entrace", &HotViewController::rankAction,
         &rankBtn},
        {{w - 48, 20, 44, 44}, {w - 37, 33, 20.5, 18}, "search_bar", &HotViewController::searchAction, &searchBtn},
    };
    for (const Entry& e : entries) {
        auto icon = std::make_shared<kit::ImageView>(e.icon);
        icon->image = kit::Image::named(e.image);
        navigationView->addSubview(icon);
        // The button gets no picture of its own and covers the smaller icon, giving a tap area of
        // 44 by 44; it is added after the icon so that it lies on top.
        auto button = std::make_shared<kit::Button>(e.button);
        // action is copied, because entries is gone by the time of a tap and a reference to e
        // would dangle.
        button->addTarget(this, kit::ControlEvent::TouchUpInside, [weak, action = e.action] {
            if (auto s = weak.lock()) ((*s).*action)();
        });
        navigationView->addSubview(button);
        *e.slot = button;
    }
}

// ---- Lifecycle ----

void HotViewController::viewWillAppear(bool animated) {
    if (auto tabs = tabBarController()) hideBadgeOnItemIndex(*tabs->tabBar(), 1);
    view()->sendSubviewToBack(navigationView);
    BaseViewController::viewWillAppear(animated);
    // A manager's picker has a fourth group; anyone else's three.
    const std::size_t expected = Users::isPlateManager() ? 4 : 3;
    // Any mismatch fetches the tags again, so a changed manager role is picked up the next time
    // the page appears, as is a picker still short of its groups.
    if (plateView && plateView->totalData.size() != expected) getCommunityTags();
}

void HotViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    if (auto tabs = tabBarController()) tabs->tabBar()->hidden = false;
    // Picks up a message stored while this page was not showing; the observer set in viewDidLoad
    // answers the notification. If both run for one message, the first takes the payload and the
    // second finds none.
    topicNewsNotificate();
    kit::Analytics::pageBegin("Forum_Page");
}

void HotViewController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    cancelRecord();
    kit::Analytics::pageEnd("Forum_Page");
}

// Stops the player last handed over through getCurrentVoiceView. The pointer is kept, so until
// another player arrives each later call goes to the same one.
void HotViewController::cancelRecord() {
    if (currentVoiceView) currentVoiceView->stopNetPlayVoice();
}

// ---- Pages ----

void HotViewController::selectIndex(std::int64_t index) {
    if (index == scrollPage || index < 0 || index >= kPages) return;
    scrollPage = index;
    // The same values scrollViewDidScroll gives for whole pages: the distance from 2, capped at 1,
    // is 1, 1 and 0.
    distributeBtn->alpha = index == 2 ? 0 : 1;
    scroll->setContentOffset({double(index) * kit::Screen::main().width, 0});
    static const char* const events[] = {"Forum_RecommendTab_Click", "Forum_AttentionTab_Click",
                                         "Forum_SpecialTab_Click"};
    kit::Analytics::event(events[index]);
}

void HotViewController::scrollViewDidScroll(kit::ScrollView& s) {
    if (&s != scroll.get()) return;
    const float p = float(s.contentOffset().x / kit::Screen::main().width);
    // Opaque up to the latest page, fading out towards the zones.
    distributeBtn->alpha = std::min(1.0, double(std::fabs(2 - p)));
    // The nearest page wins, and a tie stays with the lower one: exactly 1.5 gives 1.
    scrollPage = p > 1.5f ? 2 : p > 0.5f ? 1 : 0;
    segment->setProgress(p);
    // Exactly one of the two lists holds the flag; on the third page it stays with focusView's
    // table.
    discussView->discussTable->scrollsToTop = p < 0.5f;
    focusView->discussTable->scrollsToTop = p >= 0.5f;
}

// ---- Entries ----

void HotViewController::searchAction() {
    kit::Analytics::event("Forum_Search");
    if (auto nav = navigationController()) ScreenRouter::push(*nav, "search", "搜索", kit::Value{{"searchType", 2}});
}

void HotViewController::rankAction() {
    kit::Analytics::event("Forum_Ranklist_Click");
    if (auto nav = navigationController()) ScreenRouter::push(*nav, "communityRank", "名人堂", kit::Value::dict());
}

void HotViewController::allPlateChoose() {
    if (auto nav = navigationController()) ScreenRouter::push(*nav, "followedBoards", "我关注的专区", kit::Value());
}

void HotViewController::distribute() {
    // The login check comes before the event, so a tap that it stops is not counted.
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    kit::Analytics::event(scrollPage == 0 ? "Forum_WritePost_Recommed" : "Forum_WritePost_Follow");
    if (!distributeController) distributeController = std::make_shared<DiscussDistributeController>();
    distributeController->delegate = std::static_pointer_cast<PostSuccessSubmit>(self());
    if (auto nav = navigationController()) nav->pushViewController(distributeController, true);
}

void HotViewController::postSuccussSubmit() {
    // The hint names the latest page, so it only helps a post from the first one.
    if (scrollPage != 0 || bubble || !TimeRecordFile::showRecommentPostWriteNotice()) return;
    const double w = kit::Screen::main().width;
    // The 105 belongs to a 375-wide screen and scales with the width: 414 gives about 116.
    bubble = std::make_shared<DUBubbleView>(kBubbleText, 250, kit::Point{w * 105 / 375, 64}, 2);
    view()->addSubview(bubble);
    std::weak_ptr<HotViewController> weak = self();
    kit::RunLoop::main().schedule(kBubbleSeconds, [weak] {
        auto s = weak.lock();
        if (!s || !s->bubble) return;
        s->bubble->removeFromSuperview();
        s->bubble = nullptr;
        // Called when the bubble goes and not when it appears: if the controller is gone before
        // the time is up, this does not run.
        TimeRecordFile::recommentPostWriteNotice();
    });
}

void HotViewController::showAchivement(const kit::Value& reply) { AwardHook::showAchivement(view(), reply); }

// ---- Rows ----

void HotViewController::pushToDiscussDetail(std::int32_t postID, const std::string& userName, std::int32_t index,
                                            const std::string& postUID, const std::string& title,
                                            const std::string& content, bool isFinePost) {
    auto nav = navigationController();
    if (!nav) return;
    // With an empty userName, as topicNewsNotificate passes, the heading is just the suffix.
    ScreenRouter::pushTitled(*nav, "post", userName + "的主题",
                              kit::Value{{"postID", postID},
                                         {"index", index},
                                         {"postUID", postUID},
                                         {"title", title},
                                         {"content", content},
                                         {"isFinePost", isFinePost}});
}

void HotViewController::topicPushWithID(std::int64_t topicID, const std::string& topicTitle) {
    if (topicID <= 0) return;
    if (auto nav = navigationController()) ScreenRouter::openTopic(*nav, kit::Value(topicID), topicTitle);
}

void HotViewController::selectTag(std::int64_t tagID, const std::string& name) {
    kit::Analytics::event("Forum_Gointo_Plate", "Follow");
    gotoPlate(tagID, name);
}

void HotViewController::getCurrentVoiceView(const std::shared_ptr<ZHRecordTool>& player) { currentVoiceView = player; }

void HotViewController::gotoPlate(std::int64_t plateID, const std::string& name) {
    // A tag without a board (id 0) has no page to open.
    auto nav = navigationController();
    if (!nav || plateID <= 0) return;
    ScreenRouter::push(*nav, "carPlate", name, kit::Value{{"tagID", plateID}, {"platename", name}});
}

void HotViewController::platePick(const PostTag& tag) { gotoPlate(tag.tagID, tag.tagName); }

void HotViewController::didSelectedModel(const CarPlateModel& model, bool isOpen) {
    auto nav = navigationController();
    if (!nav) return;
    if (isOpen) {
        // Pushed from here and not through gotoPlate, because the page also gets carSeriesID.
        ScreenRouter::push(*nav, "carPlate", model.name,
                           kit::Value{{"tagID", model.tagID}, {"platename", model.name}, {"carSeriesID", model.carID}});
        return;
    }
    // Only the cheer page asks for a login; an open zone has been pushed above without one.
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    ScreenRouter::push(*nav, "plateCheer", model.name,
                       kit::Value{{"carId", model.carID}, {"max", model.maxCheerNumber}, {"model", model.dataDic}});
}

}  // namespace client
