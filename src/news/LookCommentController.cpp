/*
 * Shows an article's comments in a two-section table and lets the reader like, answer or write
 * them. viewDidLoad builds the views and sends two independent requests, one for each section; the
 * replies replace or extend that section's array and reload the table, whose callbacks read the
 * arrays through listOf. commentClicked or commentAction records what the composer is opened for,
 * and didCommentContent later picks the request from that record. Closures hold the controller
 * weakly, so a pending request does not keep the screen alive.
 */
#include "src/news/LookCommentController.h"

#include <algorithm>
#include <string>

#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/services/Analytics.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/Font.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Image.h"
#include "kit/ui/Label.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/TextMetrics.h"
#include "src/net/CommonUtils.h"
#include "src/net/NewsRequest.h"
#include "src/news/CommentFavorites.h"
#include "src/news/CommentModel.h"
#include "src/ui/AwardHook.h"
#include "src/ui/ColorExtensions.h"
#include "src/ui/KexToast.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/UserImageView.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

// Stands in for a zero height where a section's header or footer should take no visible room.
constexpr double kCollapsed = 0.0001;

// Content and quotes are both measured here, so the font and wrapping must match what the cell
// draws, or rows would cut text off or leave gaps.
double floorTextHeight(const std::string& text, double width) {
    return kit::TextMetrics::layout(text, kit::Font::system(15), width, kit::TextMetrics::Wrap::Word, 0, 6).size.height;
}

// Liked floors are stored by article under the id as decimal text: article 42 reads and writes the
// key "42".
std::string articleKey(std::int32_t id) { return kit::text::format("%d", id); }

bool floorLiked(const kit::Value& floors, std::int32_t index) {
    if (!floors.isArray()) return false;
    return std::any_of(floors.arr().begin(), floors.arr().end(),
                       [index](const kit::Value& n) { return n.intValue() == index; });
}

// The first floor of that number counts one more like.
void raiseFloor(kit::Value& list, std::int32_t index) {
    // A list without that floor is left as it is, so the caller can try both lists without knowing
    // which one holds it.
    for (kit::Value& comment : list.arr()) {
        if (comment.get("floorNum").intValue() != index) continue;
        comment["favorites"] = comment.get("favorites").intValue() + 1;
        return;
    }
}

}  // namespace

// Adds the optional parts a comment has to a fixed 88. With no content, no quoted floor and a
// carType, the result is 88 + 15 = 103. The cell itself is not consulted, so a change to its
// layout needs a matching change here.
double LookCommentController::heightForComment(kit::Value& comment) {
    // Nulls go before any field is read, and in the stored dictionary itself, so a model built
    // later from the same entry gets the cleaned one.
    CommonUtils::convertNullData(comment);
    const double W = kit::Screen::main().width;
    double height = 88;
    const std::string content = comment.get("content").stringValue();
    if (!content.empty()) height += 5 + floorTextHeight(content, W - 80);
    const int ref = comment.get("refFloorNum").intValue();
    // Floor 0 means that the comment answers nobody. On a screen 375 wide a quote wraps at 283 and
    // the content at 295.
    if (ref != 0) {
        const std::string quote = kit::text::format("%d楼 %s: %s", ref, comment.get("refNickname").stringValue().c_str(),
                                                    comment.get("refContent").stringValue().c_str());
        height += 10 + floorTextHeight(quote, W - 92);
    }
    if (!comment.get("carType").stringValue().empty()) height += 15;
    return height;
}

// Returns an array whatever the reply holds, so the callers can push to it or walk it without a
// type check. Three dictionaries with statuses -1, 0 and 1 give a list of two.
kit::Value LookCommentController::withoutDeleted(const kit::Value& list) {
    kit::Value kept = kit::Value::array();
    if (!list.isArray()) return kept;
    for (const kit::Value& comment : list.arr()) {
        if (comment.isDict() && comment.get("statas").intValue() != -1) kept.push(comment);
    }
    return kept;
}

void LookCommentController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("评论详情");
    page_ = 1;
    const kit::Screen& s = kit::Screen::main();
    const double W = s.width;
    const double H = s.height;
    auto weak = weakSelf<LookCommentController>(this);

    bottomView = std::make_shared<kit::View>(kit::Rect{0, H - 48, W, 48});
    bottomView->backgroundColor = kit::Color::rgb(248, 248, 248);
    // The label is added before the button and lies within its frame: the button on top takes the
    // taps, and the bar only looks like a text field.
    auto placeholder = std::make_shared<kit::Label>(kit::Rect{24, 18, W - 48, 12});
    placeholder->font = kit::Font::system(12);
    placeholder->setText("说点什么吧...");
    placeholder->textColor = colorWithHexString("#a8a8a8", 1);
    bottomView->addSubview(placeholder);
    commentBtn = std::make_shared<kit::Button>(kit::Rect{14, 8, W - 28, 32});
    commentBtn->layer().borderWidth = 0.5;
    commentBtn->layer().borderColor = colorWithHexString("#a8a8a8", 0.6);
    commentBtn->layer().cornerRadius = 5;
    commentBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto me = weak.lock()) me->commentClicked();
    });
    bottomView->addSubview(commentBtn);
    view()->addSubview(bottomView);

    tableView = std::make_shared<kit::TableView>(kit::Rect{0, kNavigationHeight, W, H - 112}, kit::TableView::Style::Grouped);
    tableView->backgroundColor = kit::Color::rgb(245, 245, 245);
    tableView->separatorStyle = kit::TableView::SeparatorStyle::SingleLine;
    tableView->separatorInset = {0, 0, 0, 0};
    tableView->delaysContentTouches = false;
    tableView->setTableFooterView(std::make_shared<kit::View>());
    auto me = weak.lock();
    tableView->setDataSource(me);
    tableView->setDelegate(me);
    view()->addSubview(tableView);

    // The table must exist by now, since the replies reload it. The header and footer are made
    // just after, and the callbacks test them for null.
    requestHot();
    requestLatest(1);
    header = TugloadHeader::headerWithRefreshingTarget<TugloadFrameHeader>(me, &LookCommentController::upLoadData,
                                                                           "lookComment");
    tableView->setRefreshHeader(header);
    footer = TugloadFooter::footerWithRefreshingTarget<TugloadBackNormalFooter>(me, &LookCommentController::loadMoreData);
    footer->setNormalRefreshOffY(0);
    tableView->setRefreshFooter(footer);

    commentView = CommentView::make({0, 0, W, H});
    commentView->delegate = me;
    commentView->originOffsetY = 20;
    commentView->navitionHeight = 0;
    commentView->hidden = true;
    view()->addSubview(commentView);
    // Keeps the navigation bar above the full-screen composer, which was added last.
    view()->bringSubviewToFront(navigationView);
}

// ---- loading ----

void LookCommentController::upLoadData() {
    // With the page reset, the next pull asks for page 2, and latestFailed can tell that a failure
    // of an older page is out of date.
    page_ = 1;
    requestHot();
    requestLatest(1);
}

void LookCommentController::loadMoreData() {
    // The number moves before the reply arrives; latestFailed takes it back if the page is lost.
    page_ += 1;
    requestLatest(page_);
}

// The hot list is not paged, so its reply replaces the array. This request, not the one for the
// latest list, ends the header's refresh, on success and on failure alike.
void LookCommentController::requestHot() {
    auto weak = weakSelf<LookCommentController>(this);
    NewsRequest::getNewsDetailWithType(
        1, articleID, 0,
        [weak](kit::Value reply, kit::Value) {
            auto s = weak.lock();
            if (!s) return;
            s->hotDataArray = withoutDeleted(reply.get("hotComments"));
            s->tableView->reloadData();
            if (s->header) s->header->endRefreshing();
        },
        [weak](const kit::HttpError&) {
            kit::ProgressHUD::showErrorWithStatus("网络异常");
            if (auto s = weak.lock(); s && s->header) s->header->endRefreshing();
        });
}

void LookCommentController::requestLatest(std::int32_t page) {
    auto weak = weakSelf<LookCommentController>(this);
    NewsRequest::getNewsDetailWithType(
        2, articleID, page,
        [weak, page](kit::Value reply, kit::Value) {
            auto s = weak.lock();
            if (!s) return;
            if (s->noDataView) s->noDataView->hidden = true;
            const kit::Value comments = withoutDeleted(reply.get("comments"));
            // Judged on the raw list, before deleted floors are dropped. A page of nothing but
            // deleted comments adds no rows, yet it is not the end; the filtered list would look
            // empty and stop the paging.
            const bool emptyPage = !reply.get("comments").isArray() || reply.get("comments").empty();
            // Page 1 starts the list over and reopens the footer, which an earlier end of the list
            // may have closed.
            if (page <= 1) {
                s->dataArray = comments;
                if (s->footer) {
                    s->footer->resetNoMoreData();
                    s->footer->endRefreshing();
                }
            } else if (!emptyPage) {
                for (const kit::Value& c : comments.arr()) s->dataArray.push(c);
                if (s->footer) s->footer->endRefreshing();
            } else if (s->footer) {
                s->footer->endRefreshingWithNoMoreData();
            }
            s->tableView->reloadData();
        },
        [weak, page](const kit::HttpError&) {
            if (auto s = weak.lock()) s->latestFailed(page);
        });
}

// Takes back the page step and decides how the failure is shown. If page 3 fails while page_ is 3,
// page_ returns to 2 and the next pull asks for 3 again; if a refresh has set it to 1 meanwhile,
// it stays 1.
void LookCommentController::latestFailed(std::int32_t page) {
    kit::ProgressHUD::showErrorWithStatus("网络异常");
    if (footer) footer->endRefreshing();
    // The page that did not come is asked for again by the next pull.
    if (page >= 2 && page_ == page) page_ = page - 1;
    // Rows already shown stay readable; only an empty list gets the failed state.
    if (!hotDataArray.empty() || !dataArray.empty()) return;
    // Built on the first failure and then kept, so its tap recognizer is added only once.
    if (!noDataView) {
        const kit::Screen& s = kit::Screen::main();
        noDataView = NoDataView::initWithFrame({0, kNavigationHeight, s.width, s.height - kNavigationHeight}, view(),
                                               "当前网络不可用，请检查");
        noDataView->clickToRefresh();
        if (noDataView->freshLabel) noDataView->freshLabel->hidden = false;
        auto weak = weakSelf<LookCommentController>(this);
        auto tap = std::make_shared<kit::TapGestureRecognizer>();
        tap->addTarget(this, [weak](kit::GestureRecognizer&) {
            if (auto me = weak.lock()) me->upLoadData();
        });
        noDataView->addGestureRecognizer(tap);
    }
    noDataView->hidden = false;
    view()->bringSubviewToFront(noDataView);
}

// ---- table ----

int LookCommentController::numberOfRows(kit::TableView&, int section) {
    return static_cast<int>(listOf(section).size());
}

std::optional<double> LookCommentController::heightForRow(kit::TableView&, const kit::IndexPath& ip) {
    // Taken by reference because measuring a row cleans its dictionary in place.
    kit::Value& list = listOf(ip.section);
    if (ip.row < 0 || std::size_t(ip.row) >= list.size()) return 0.0;
    return heightForComment(list.at(std::size_t(ip.row)));
}

std::optional<double> LookCommentController::heightForHeader(kit::TableView&, int section) {
    // An empty hot section folds away, while the latest section keeps its 30 points even when
    // viewForHeader gives it no view.
    if (section == 0) return hotDataArray.empty() ? kCollapsed : 30;
    return 30;
}

std::optional<double> LookCommentController::heightForFooter(kit::TableView&, int section) {
    return section == 0 ? 9 : kCollapsed;
}

std::shared_ptr<kit::View> LookCommentController::viewForHeader(kit::TableView&, int section) {
    if (listOf(section).empty()) return nullptr;
    const double W = kit::Screen::main().width;
    auto head = std::make_shared<kit::View>(kit::Rect{0, 0, W, 30});
    head->backgroundColor = kit::Color::white();
    auto bar = std::make_shared<kit::View>(kit::Rect{0, 0, 6, 30});
    bar->backgroundColor = colorWithHexString("#ffcd34", 1);
    head->addSubview(bar);
    auto label = std::make_shared<kit::Label>(kit::Rect{16, 0, W - 32, 30});
    label->font = kit::Font::system(13);
    label->textColor = kit::Color::black();
    label->setText(section == 0 ? "热门评论" : "最新评论");
    head->addSubview(label);
    return head;
}

void LookCommentController::willDisplayCell(kit::TableView&, kit::TableViewCell& cell, const kit::IndexPath&) {
    cell.separatorInset = {0, 0, 0, 0};
}

std::shared_ptr<kit::TableViewCell> LookCommentController::cellForRow(kit::TableView& table, const kit::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<DiscussDetailCell>(table.dequeueReusableCell(kCellIdentifier));
    if (!cell) cell = std::make_shared<DiscussDetailCell>(kit::TableViewCellStyle::Default, kCellIdentifier);
    cell->delegate = weakSelf<LookCommentController>(this);
    kit::Value& list = listOf(ip.section);
    // An index outside the list gets an unfilled cell, not a null one.
    if (ip.row < 0 || std::size_t(ip.row) >= list.size()) return cell;
    cell->setNewsPost(std::make_shared<CommentModel>(list.at(std::size_t(ip.row))));
    wire(cell);
    // Has to follow setNewsPost, because showLikedState takes the floor number from the cell's
    // model.
    showLikedState(*cell, CommentFavorites::getCommentFavoritesWithAid(articleKey(articleID)));
    return cell;
}

// A reused cell keeps the actions it was given the first time.
void LookCommentController::wire(const std::shared_ptr<DiscussDetailCell>& cell) {
    // Wiring a recycled cell again would run each action twice per tap. Cells are remembered
    // weakly: a dead entry locks to null and cannot be mistaken for a new cell at the same
    // address.
    for (const auto& w : wired_) {
        if (w.lock() == cell) return;
    }
    std::erase_if(wired_, [](const std::weak_ptr<DiscussDetailCell>& w) { return w.expired(); });
    wired_.push_back(cell);
    auto weak = weakSelf<LookCommentController>(this);
    // The button belongs to the cell and holds the closure, so a strong pointer here would keep
    // the cell alive for good. The actions read the cell's model at the time of the tap, which
    // lets one wiring serve each comment the cell shows later.
    std::weak_ptr<DiscussDetailCell> weakCell = cell;
    cell->commentBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak, weakCell] {
        auto s = weak.lock();
        if (auto c = weakCell.lock(); s && c) s->commentAction(c);
    });
    cell->photoImage->userInteractionEnabled = true;
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    tap->addTarget(this, [weak, weakCell](kit::GestureRecognizer&) {
        auto s = weak.lock();
        if (auto c = weakCell.lock(); s && c) s->tapView(c);
    });
    cell->photoImage->addGestureRecognizer(tap);
}

void LookCommentController::showLikedState(DiscussDetailCell& cell, const kit::Value& liked) const {
    auto comment = std::dynamic_pointer_cast<CommentModel>(cell.newsPost());
    const bool isLiked = comment && floorLiked(liked, comment->index);
    // A liked floor takes no more taps, so it cannot be liked again from this row. Both states are
    // written out in full because a recycled cell may still carry the other one.
    cell.zanBtn->userInteractionEnabled = !isLiked;
    cell.zanBtn->zanImage->image = kit::Image::named(isLiked ? "di_favourite_select" : "di_favourite_normal");
    cell.zanBtn->number->textColor = isLiked ? kit::Color::rgb(255, 55, 55) : kit::Color::lightGray();
}

// ---- likes ----

void LookCommentController::successFavouriteIndex(std::int32_t index) {
    favouritesArray.push(index);
    // Floors liked on earlier visits stay liked: this visit's floors are added to them.
    if (CommentFavorites::getCommentFavoritesPlistExist()) {
        CommentFavorites::addCommentFavorites(articleKey(articleID), favouritesArray);
    }
    // The same floor can stand in both lists, each with its own copy of the dictionary, so both
    // counts are raised before the reload.
    raiseFloor(hotDataArray, index);
    raiseFloor(dataArray, index);
    tableView->reloadData();
}

// ---- comments and replies ----

void LookCommentController::commentClicked() {
    // Read when the text is sent: 1 makes it a comment on the article, 2 an answer to newsModel_.
    commentType_ = 1;
    kit::Analytics::event("News_Comment");
    commentView->show();
}

void LookCommentController::commentAction(const std::shared_ptr<DiscussDetailCell>& cell) {
    commentType_ = 2;
    // Holding the model and not the cell keeps the answer with the chosen floor, even if the cell
    // is given another comment while the user types.
    newsModel_ = std::dynamic_pointer_cast<CommentModel>(cell->newsPost());
    commentView->show();
}

void LookCommentController::tapView(const std::shared_ptr<DiscussDetailCell>& cell) {
    if (auto comment = std::dynamic_pointer_cast<CommentModel>(cell->newsPost())) getUserInfo(comment->uid);
}

void LookCommentController::getUserInfo(const kit::Value& uid) {
    if (auto nav = navigationController()) {
        ScreenRouter::push(*nav, "userInfo", "", kit::Value{{"userID", uid}, {"isNewsGoto", 1}});
    }
}

void LookCommentController::didCommentContent(const std::string& text, const std::vector<std::string>&,
                                              const kit::Value&) {
    commentView->dismiss();
    kit::ProgressHUD::showWithStatus("评论中...");
    auto weak = weakSelf<LookCommentController>(this);
    // Captured by value, so opening the composer for something else before the answer arrives does
    // not change how it is handled. Without a model the text goes out as a comment on the article.
    const bool reply = commentType_ == 2 && newsModel_;
    auto answered = [weak, reply](kit::Value answer, kit::Value status) {
        auto s = weak.lock();
        if (!s) return;
        s->commentView->send->userInteractionEnabled = true;
        // Only status 1 is a success. Otherwise clear is not reached, and the reply's own message
        // is shown if it is a string.
        if (status.intValue() != 1) {
            const kit::Value& message = answer.get("message");
            kit::ProgressHUD::showErrorWithStatus(message.isString() ? message.stringValue() : "评论失败，稍候再试");
            return;
        }
        kit::ProgressHUD::dismiss();
        // The latest list starts over to pick up the new comment; rows from further pages go, so
        // the page number must go back with them.
        s->page_ = 1;
        s->requestLatest(1);
        s->commentView->clear();
        // Awards are announced only for comments on the article. The toast needs a nonzero assets
        // value; the achievement is tested separately and can show without it.
        if (reply) return;
        const kit::Value& awards = answer.get("awards");
        const kit::Value& assets = awards.get("assets");
        if (!assets.isNull() && assets.doubleValue() != 0) {
            KexToast::showToastWithText(
                "评论成功,托凡币+" + assets.stringValue() + ",经验值+" + awards.get("experiences").stringValue(), 55, 2);
        }
        if (awards.isDict() && awards.has("achievementTitle")) AwardHook::showAchivement(s->view(), answer);
    };
    auto failed = [weak](const kit::HttpError&) {
        if (auto s = weak.lock()) s->commentView->send->userInteractionEnabled = true;
    };
    if (!reply) {
        NewsRequest::commentsNewsDetailWithType(1, articleID, text, answered, failed);
        return;
    }
    // The answer carries the number, writer and text of the floor it quotes.
    NewsRequest::commentsNewsCommentsWithType(2, newsModel_->aid, newsModel_->index, newsModel_->nickname,
                                              newsModel_->content, text, newsModel_->uid, answered, failed);
}

}  // namespace client
