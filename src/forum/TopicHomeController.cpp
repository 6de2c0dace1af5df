/*
 * Turns the board page into the page of one topic, filling its header with the topic's picture,
 * name, post count and introduction and its notice row with the first prize. The page can start
 * with a whole topic or with just an id; a refresh asks for the detail, and a good reply replaces
 * `model`, from which the header and prize row are redrawn. The header height depends on whether
 * there are prizes. Writing a post, opening the ranking and tapping the prize row do nothing while
 * `model` is empty.
 */
#include "src/forum/TopicHomeController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/NavigationController.h"
#include "kit/services/Analytics.h"
#include "src/net/WebService.h"
#include "src/posts/DiscussDistributeController.h"
#include "src/posts/PostsFilterView.h"
#include "src/session/LoginGate.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

const kit::Color kTopicHeaderYellow = kit::Color::rgb(255, 205, 52);
const kit::Color kPrizeOrange = kit::Color::rgb(255, 130, 0);
constexpr double kHotCentreY = 130;

// Without a topic this gives "0讨论", so the label has text to be sized by before the detail
// arrives.
std::string postCountText(const std::optional<TopicModel>& m) {
    return std::to_string(m ? m->topicPostNum : 0) + "讨论";
}

std::string briefText(const std::optional<TopicModel>& m) { return "简介：" + (m ? m->topicBrief : std::string()); }

}  // namespace

// Has to work with and without `model`: the labels are made either way, and topicUIRefresh later
// replaces their texts.
void TopicHomeController::topLayout() {
    const double w = kit::Screen::main().width;
    discussView->isTopic = true;
    discussView->needHideHot = false;
    if (postsFilterView) postsFilterView->setIsTopic(true);
    // A page opened with just an id has no model yet, so the id for the detail request comes from
    // topicTempID.
    topicID = model ? model->topicID : topicTempID;

    view()->bringSubviewToFront(navigationView);
    auto self = std::static_pointer_cast<CommunityPlateController>(shared_from_this());
    discussView->discussViewDelegate = std::static_pointer_cast<DiscussViewDelegate>(self);
    scroll->setDelegate(std::static_pointer_cast<kit::ScrollViewDelegate>(self));

    topicTitleLabel = setFrame({0, 85, w, 20}, kit::Font::system(17), model ? model->topicTitle : "",
                               kTopicHeaderYellow, headerView);
    hotLabel = setFrame({0, 0, 0, 20}, kit::Font::system(14), postCountText(model), kTopicHeaderYellow, headerView);
    hotLabel->numberOfLines = 0;
    hotLabel->layer().cornerRadius = 10;
    hotLabel->layer().borderWidth = 0.5;
    hotLabel->layer().borderColor = kTopicHeaderYellow;
    fitHotLabel();
    discribeLabel = setFrame({30, 145, w - 60, 50}, kit::Font::system(13), briefText(model), kit::Color::white(),
                             headerView);
    discribeLabel->numberOfLines = 3;
    // The compose button waits for a topic to post into.
    if (!model) distributeBtn->hidden = true;

    titleLabel = setFrame({0, 20, 80, 44}, kit::Font::system(16), "话题", kit::Color::white(), navigationView);
    titleLabel->setCenter({w / 2, 42});
    // Starts invisible; scrollViewDidScroll fades it in together with the bar behind it.
    titleLabel->alpha = 0;
    discussView->discussTable->setTableHeaderView(headerView);
}

// Call after each change of the text. A text 52.3 wide gives 53 + 20 = 73, ten points on each side
// for the rounded ends, and the centre is set again because the frame was just moved to the
// origin.
void TopicHomeController::fitHotLabel() {
    const double fitted = hotLabel->sizeThatFits({1e6, 20}).width;
    hotLabel->setFrame({0, 0, std::ceil(fitted) + 20, 20});
    hotLabel->setCenter({kit::Screen::main().width / 2, kHotCentreY});
}

void TopicHomeController::viewDidAppear(bool animated) {
    CommunityPlateController::viewDidAppear(animated);
    kit::Analytics::pageBegin("Forum_Topical_Page");
}

void TopicHomeController::viewDidDisappear(bool animated) {
    CommunityPlateController::viewDidDisappear(animated);
    kit::Analytics::pageEnd("Forum_Topical_Page");
}

// The base class's refresh and the topic detail run side by side, and their replies can come in
// either order.
void TopicHomeController::dropViewDidBeginRefreshing(std::int64_t listType) {
    CommunityPlateController::dropViewDidBeginRefreshing(listType);
    requestDetailData();
}

// The weak handle lets the page go away while the request runs; a late reply is then dropped. A
// failed request leaves the page as it is.
void TopicHomeController::requestDetailData() {
    auto weak = weakSelf<TopicHomeController>(this);
    WebService::getCommunityTopicDetailWithTopicID(
        topicID,
        [weak](kit::Value reply, kit::Value) {
            if (auto self = weak.lock()) self->detailArrived(reply);
        },
        [](const kit::HttpError&) {});
}

void TopicHomeController::detailArrived(const kit::Value& reply) {
    // A server error (-1/-2) carries no topic: the page keeps what it shows.
    if (reply["result"]["status"].intValue() != 1 || !reply["postThemeDetail"].isDict()) return;
    // Set before the calls below, which read the prizes and texts from it.
    model = TopicModel::initWithData(reply["postThemeDetail"]);
    distributeBtn->hidden = false;
    topicUIRefresh();
    // Room for the prize row whichever reply comes first, the posts' or the topic's.
    fitHeader();
}

void TopicHomeController::topicUIRefresh() {
    if (!model) return;
    // A topic without a background keeps the picture already in place.
    if (!model->topicBg.empty()) kit::ImageLoader::shared().setImage(topImageView, model->topicBg);
    topicTitleLabel->setText(model->topicTitle);
    hotLabel->setText(postCountText(model));
    fitHotLabel();
    discribeLabel->setText(briefText(model));
    refreshAwardData();
}

// Safe to repeat on each refresh: the row is shown or hidden anew, and the tag's width is measured
// from its text rather than added to the old width.
void TopicHomeController::refreshAwardData() {
    auto row = noticeView();
    // The row follows the topic now shown: gone when its prizes are.
    if (!model || model->awardArray.empty()) {
        row->hidden = true;
        return;
    }
    const double w = kit::Screen::main().width;
    row->hidden = false;
    row->topTitleLabel->setText(model->awardArray.front().awardname);
    auto tag = row->topTagLabel;
    tag->setText("活动奖品");
    tag->textColor = kit::Color::white();
    tag->numberOfLines = 0;
    tag->backgroundColor = kPrizeOrange;
    tag->layer().cornerRadius = 4;
    tag->layer().borderColor = kPrizeOrange;
    tag->setClipsToBounds(true);
    const kit::Rect t = tag->frame();
    tag->setFrame({t.x, t.y, std::ceil(tag->sizeThatFits({1e6, t.height}).width) + 10, t.height});
    row->accessoryType = kit::TableViewCellAccessory::DisclosureIndicator;
    const double x = tag->frame().x + tag->frame().width + 10;
    // The name fills what the tag leaves, less 20 at the right edge. With a tag from 10 to 68 on a
    // 320 wide screen it starts at 78 and is 222 wide.
    row->topTitleLabel->setFrame({x, 0, w - x - 20, row->frame().height});
}

void TopicHomeController::refreshTopData(const kit::Value&) { fitHeader(); }

// The state view is placed after the header has its new height, and both reply paths end here, so
// the last one to arrive leaves the right height.
void TopicHomeController::fitHeader() {
    kit::Rect header = headerView->frame();
    header.height = model && !model->awardArray.empty() ? kPrizeHeaderHeight : kHeaderHeight;
    headerView->setFrame(header);
    placeStateView();
}

void TopicHomeController::noticeTap() {
    if (!model || model->awardArray.empty()) return;
    topicGoodView()->show();
}

// The pop-up keeps a constant copy of its topic, so it cannot be updated in place: when the raw
// data differs, the old one is taken off the page and a new one built.
std::shared_ptr<TopicGoodsView> TopicHomeController::topicGoodView() {
    // A refresh may have brought other prizes: the pop-up shows the topic as it is now.
    if (topicGoodView_ && model && topicGoodView_->model.dataDic != model->dataDic) {
        topicGoodView_->removeFromSuperview();
        topicGoodView_.reset();
    }
    if (!topicGoodView_) {
        const kit::Rect screen{0, 0, kit::Screen::main().width, kit::Screen::main().height};
        // Without a topic an empty one is used; its data is compared again on the next call, once
        // a model is there.
        topicGoodView_ = TopicGoodsView::initWithFrame(screen, model.value_or(TopicModel{}));
        auto weak = weakSelf<TopicHomeController>(this);
        // The page owns the pop-up, which owns this button and its action; a strong handle here
        // would close the circle and keep the page alive.
        topicGoodView_->checkRankbtn->addTarget(topicGoodView_.get(), kit::ControlEvent::TouchUpInside, [weak] {
            if (auto self = weak.lock()) self->checkRank();
        });
        view()->addSubview(topicGoodView_);
    }
    return topicGoodView_;
}

void TopicHomeController::checkRank() {
    // Uses the member, not topicGoodView(), which would build a pop-up just to close it.
    if (topicGoodView_) topicGoodView_->dismiss();
    auto nav = navigationController();
    if (!nav || !model) return;
    ScreenRouter::push(*nav, "topicRank", "热度排名",
                       kit::Value{{"id", model->topicID}, {"title", model->topicTitle}});
}

void TopicHomeController::distribute() {
    // A true result from the login check stops here, before the event is counted or the editor
    // opened.
    if (!model || LoginGate::checkLoginToRegisterPage(*this)) return;
    kit::Analytics::event("Forum_Begin_WritePost");
    // The editor is made once and pushed again for later posts, so its topic is set anew each
    // time.
    if (!distributeController) distributeController = std::make_shared<DiscussDistributeController>();
    distributeController->isTopicPost = true;
    distributeController->delegate = weakSelf<DiscussBaseController>(this);
    // Posts carry their topic's name between two "#".
    distributeController->topicModel = TopicModel{"#" + model->topicTitle + "#", model->isAnonymous};
    if (auto nav = navigationController()) nav->pushViewController(distributeController, true);
}

// Keeps the table, picture, sort bar and navigation bar in step with the outer scroll view.
void TopicHomeController::scrollViewDidScroll(kit::ScrollView& s) {
    const double y = s.contentOffset().y;
    auto table = discussView->discussTable;
    // Skipping equal offsets avoids needless sets and ends any back-and-forth between the two
    // scroll views.
    if (std::abs(table->contentOffset().y - y) > 1e-9) table->setContentOffset({0, y});
    const double w = kit::Screen::main().width;
    if (y <= 0) {
        navigationView->backgroundColor = kit::Color::black().withAlpha(0);
        titleLabel->alpha = 0;
        // Pulled down by 40 on a 320 wide screen, y is -40: the picture starts at -20, -40 and is
        // 360 wide and 40 higher, so it stays centred and fills the gap above.
        topImageView->setFrame({y / 2, y, w - y, kPictureHeight - y});
        sortView->setFrame({0, kPictureHeight - y, w, kSortHeight});
        return;
    }
    // The sort bar rises with the content until y passes kCollapse, then stays at kBar. The shade
    // grows evenly over the same distance, 0.5 halfway, and is held at 1 beyond it.
    sortView->setFrame({0, y > kCollapse ? kBar : kPictureHeight - y, w, kSortHeight});
    const double shade = std::min(1.0, y / kCollapse);
    navigationView->backgroundColor = kit::Color::black().withAlpha(shade);
    titleLabel->alpha = shade;
}

void TopicHomeController::postOfMine(bool mine) {
    if (postsFilterBtn) postsFilterBtn->setSelected(!postsFilterBtn->isSelected());
    const std::int64_t kind = mine ? 6 : DiscussionView::kStyleMain;
    // Choosing the list already shown keeps its posts and starts no refresh.
    if (discussView->postStyle == kind) return;
    discussView->latestArray = kit::Value::array();
    discussView->hotArray = kit::Value::array();
    discussView->topArray = kit::Value::array();
    // The new kind is set and the old lists emptied before the refresh begins, so posts of the two
    // kinds do not mix.
    discussView->postStyle = kind;
    refreshHeader->beginRefreshing();
}

}  // namespace client
