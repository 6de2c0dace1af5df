/*
 * Shows the comments of one live broadcast on a sheet that slides up from the bottom, and sends
 * new comments and replies. make() builds the views once, show() and dismiss() slide the sheet,
 * and the first show() starts loading. requestData() fetches the page held in page for liveID, so
 * both must be set before it runs; its reply fills dataSource_, which the table methods at the end
 * read. Refreshing, loading more and a successful post all go through requestData(), and
 * generation_ tells their replies apart. commentIndex carries the reply target from the tapped
 * button to didCommentContent().
 */
#include "src/live/LiveCommentView.h"

#include <cinttypes>
#include <cstdio>

#include "kit/foundation/Screen.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Image.h"
#include "kit/ui/Label.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/TextMetrics.h"
#include "src/net/WebService.h"
#include "src/posts/DiscussCommentPost.h"
#include "src/posts/DiscussDetailCell.h"
#include "src/ui/NoDataView.h"
#include "src/ui/TugloadBackNormalFooter.h"
#include "src/ui/TugloadFrameHeader.h"

namespace client {
namespace {

constexpr double kSheetSlideSeconds = 0.3;
constexpr double kRowTextFont = 15;
constexpr double kRowLineSpacing = 6;
constexpr double kLoadEarly = 200;
const kit::Color kSheetGrey = kit::Color::rgb(245, 245, 245);
const kit::Color kSheetLine = kit::Color::rgb(230, 230, 230);

// Measures the word-wrapped height of text at a given width with the font and line spacing above.
// rowHeight() uses it for both the comment and its quote.
double fittedHeight(const std::string& text, double width) {
    return kit::TextMetrics::boundingSize(text, kit::Font::system(kRowTextFont), {width, kit::TextMetrics::unlimited},
                                          kit::TextMetrics::Wrap::Word, kRowLineSpacing)
        .height;
}

// Only dictionaries are rows; anything else in a page is dropped.
kit::Value rowsOf(const kit::Value& list) {
    // Starts as an empty array, so input that is not a list yields zero rows rather than a null
    // value.
    kit::Value rows = kit::Value::array();
    if (!list.isArray()) return rows;
    for (const kit::Value& v : list.arr()) {
        if (v.isDict()) rows.push(v);
    }
    return rows;
}

}  // namespace

LiveCommentView::LiveCommentView(const kit::Rect& frame) : kit::View(frame) {
    backgroundColor = kit::Color::rgb(0, 0, 0, 0.3);
}

// Layout runs here and not in the constructor because mainLayout() calls shared_from_this(), which
// works only once a shared_ptr owns the object.
std::shared_ptr<LiveCommentView> LiveCommentView::make(const kit::Rect& frame) {
    auto sheet = std::shared_ptr<LiveCommentView>(new LiveCommentView(frame));
    sheet->mainLayout();
    return sheet;
}

void LiveCommentView::mainLayout() {
    const double w = kit::Screen::main().width, h = kit::Screen::main().height;
    // The callbacks below hold the view weakly. The view owns the controls that store them, so a
    // strong capture would form a cycle and the view would never be freed.
    std::weak_ptr<LiveCommentView> weak = std::static_pointer_cast<LiveCommentView>(shared_from_this());

    auto outside = std::make_shared<kit::TapGestureRecognizer>();
    outside->addTarget(this, [weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock()) self->dismiss();
    });
    addGestureRecognizer(outside);

    // The sheet starts at y = h, just below the screen. show() moves it up by its own height, h -
    // kSheetTop, so its top comes to rest at kSheetTop.
    backView = std::make_shared<kit::View>(kit::Rect{0, h, w, h - kSheetTop});
    backView->backgroundColor = kSheetGrey;
    backView->userInteractionEnabled = true;
    auto inside = std::make_shared<kit::TapGestureRecognizer>();
    inside->addTarget(this, [weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock()) self->backTap();
    });
    backView->addGestureRecognizer(inside);
    addSubview(backView);
    backView->addSubview(headerView());

    // The header bar takes 40 and the bottom bar 48, hence the 88 below. With a sheet 500 high,
    // the table runs from 40 to 452 and the bottom bar from 452 to 500.
    const double sheetHeight = backView->bounds().height;
    table = std::make_shared<kit::TableView>(kit::Rect{0, 40, w, sheetHeight - 88}, kit::TableView::Style::Plain);
    auto self = weak.lock();
    table->setDelegate(std::weak_ptr<kit::TableViewDelegate>(self));
    table->setDataSource(std::weak_ptr<kit::TableViewDataSource>(self));
    table->backgroundColor = kSheetGrey;
    table->separatorColor = kSheetLine;
    auto footerView = std::make_shared<kit::View>();
    footerView->backgroundColor = kit::Color::clear();
    table->setTableFooterView(footerView);
    header_ = TugloadHeader::headerWithRefreshingBlock<TugloadFrameHeader>(
        [weak] {
            if (auto s = weak.lock()) s->dropView();
        },
        "liveComments");
    table->setRefreshHeader(header_);
    footer_ = TugloadFooter::footerWithRefreshingBlock<TugloadBackNormalFooter>([weak] {
        if (auto s = weak.lock()) s->loadMore();
    });
    footer_->setNormalRefreshOffY(kLoadEarly);
    table->setRefreshFooter(footer_);
    backView->addSubview(table);

    bottomView = std::make_shared<kit::View>(kit::Rect{0, sheetHeight - 48, w, 48});
    bottomView->layer().borderColor = kSheetLine;
    bottomView->layer().borderWidth = 0.5;
    bottomView->backgroundColor = kit::Color::rgb(248, 248, 248);
    backView->addSubview(bottomView);

    commentButton = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    commentButton->setFrame({16, 8, w - 32, 32});
    commentButton->setTitle("发表评论");
    commentButton->setTitleColor(kit::Color::rgb(255, 130, 0));
    commentButton->titleLabel()->font = kit::Font::system(14);
    commentButton->backgroundColor = kit::Color::white();
    commentButton->setBackgroundImage(kit::Image::named("di_dicussion_comment_btn_selected"),
                                      kit::ControlState::Highlighted);
    commentButton->layer().cornerRadius = 4;
    commentButton->layer().borderColor = kSheetLine;
    commentButton->layer().borderWidth = 0.3;
    commentButton->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->commentAction();
    });
    bottomView->addSubview(commentButton);

    // Added last, so the composer lies above the sheet. It stays hidden until commentAction() or
    // replyAction() shows it.
    commentView = CommentView::make(bounds(), false);
    commentView->delegate = std::weak_ptr<CommentViewDelegate>(self);
    commentView->maxTextCount = 50;
    commentView->hidden = true;
    addSubview(commentView);
}

// Builds a new bar on each call, since a view can sit in only one parent: one bar goes on the
// sheet and another on the no-data view, which covers the first.
std::shared_ptr<kit::View> LiveCommentView::headerView() {
    const double w = kit::Screen::main().width;
    auto bar = std::make_shared<kit::View>(kit::Rect{0, 0, w, 40});
    bar->backgroundColor = kit::Color::white();
    auto title = std::make_shared<kit::Label>(kit::Rect{50, 0, w - 100, 40});
    title->setText("评论");
    title->font = kit::Font::system(13);
    title->textColor = kit::Color::black();
    title->textAlignment = kit::TextAlignment::Center;
    bar->addSubview(title);
    auto back = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    back->setFrame({16, 12, 18, 16});
    back->setBackgroundImage(kit::Image::named("co_back_black"));
    back->accessibilityIdentifier = "liveCommentBack";
    std::weak_ptr<LiveCommentView> weak = std::static_pointer_cast<LiveCommentView>(shared_from_this());
    back->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->dismiss();
    });
    bar->addSubview(back);
    auto line = std::make_shared<kit::View>(kit::Rect{0, 39.5, w, 0.5});
    line->backgroundColor = kSheetLine;
    bar->addSubview(line);
    return bar;
}

// Gives 0 both before the first load and for an empty list. show() tests the pointer itself to
// tell these apart: null means no page has been stored yet.
std::size_t LiveCommentView::rowCount() const {
    return dataSource_ && dataSource_->isArray() ? dataSource_->arr().size() : 0;
}

// Rows already loaded are shown again without a new request. If the first load failed, dataSource_
// is still null and the next show() asks again. With no rows, the empty notice appears at once,
// and a valid current reply hides it.
void LiveCommentView::show() {
    hidden = false;
    if (!dataSource_) requestData();
    if (rowCount() == 0) showNodataView();
    auto back = backView;
    auto sheet = std::static_pointer_cast<LiveCommentView>(shared_from_this());
    kit::View::animate(kSheetSlideSeconds, [back, sheet] {
        back->setTransform(kit::AffineTransform::translation(0, -back->bounds().height));
        sheet->backgroundColor = kit::Color::rgb(0, 0, 0, 0.3);
    });
}

void LiveCommentView::dismiss() {
    auto back = backView;
    std::weak_ptr<LiveCommentView> weak = std::static_pointer_cast<LiveCommentView>(shared_from_this());
    kit::View::animate(
        kSheetSlideSeconds,
        [back, weak] {
            back->setTransform(kit::AffineTransform::identity());
            if (auto s = weak.lock()) s->backgroundColor = kit::Color::rgb(0, 0, 0, 0);
        },
        [weak](bool) {
            if (auto s = weak.lock()) s->hidden = true;
        });
}

// Fetches the page number the caller has just put in page. The number and a fresh generation are
// captured, because both members may have moved on by the time the reply arrives. For example, if
// page 2 goes out as generation 5 and a refresh follows as generation 6, the reply to 5 no longer
// matches and its rows are dropped.
void LiveCommentView::requestData() {
    const std::int64_t asked = page;
    const std::uint64_t generation = ++generation_;
    std::weak_ptr<LiveCommentView> weak = std::static_pointer_cast<LiveCommentView>(shared_from_this());
    // A page that did not come is asked for again by the next load-more.
    auto giveBack = [weak, asked, generation] {
        auto s = weak.lock();
        if (!s) return;
        s->header_->endRefreshing();
        s->footer_->endRefreshing();
        // If page 3 fails, page returns to 2, so the next loadMore() asks for 3 again. Page 1 is
        // never lowered, and a failure from an older generation leaves the number alone.
        if (generation == s->generation_ && asked > 1 && s->page == asked) s->page = asked - 1;
    };
    WebService::getLiveCommentWithPage(
        asked, liveID,
        [weak, asked, generation, giveBack](kit::Value reply, kit::Value) {
            auto s = weak.lock();
            if (!s) return;
            // A reply that arrives but lacks status 1 or the comment array is handled like a
            // network failure, so the rows on screen stay.
            if (reply["result"]["status"].intValue() != 1 || !reply["liveShowCommentDetails"].isArray()) {
                giveBack();
                return;
            }
            s->header_->endRefreshing();
            // A late reply of a page asked before a refresh is not mixed in.
            if (generation != s->generation_) return;
            if (s->noDataView) s->noDataView->hidden = true;
            kit::Value list = rowsOf(reply["liveShowCommentDetails"]);
            // Counts what the server sent, before rowsOf() drops entries. With 20 entries of which
            // one is not a dictionary, the footer is told 20 while 19 rows are added.
            const std::size_t count = reply["liveShowCommentDetails"].arr().size();
            s->footer_->endRefreshingForPage(count);
            if (asked == 1) {
                // Read before the list is moved from below, after which its contents can no longer
                // be relied on.
                const bool empty = list.arr().empty();
                if (s->dataSource_) {
                    *s->dataSource_ = std::move(list);
                } else {
                    s->dataSource_ = std::make_shared<kit::Value>(std::move(list));
                }
                if (empty) s->showNodataView();
            } else {
                // A later page can arrive with no list stored, for instance after page 1 failed,
                // so there must be an array to append to.
                if (!s->dataSource_ || !s->dataSource_->isArray()) s->dataSource_ = std::make_shared<kit::Value>(kit::Value::array());
                for (const kit::Value& row : list.arr()) s->dataSource_->push(row);
            }
            s->table->reloadData();
        },
        [giveBack](const kit::HttpError&) { giveBack(); });
}

// page must be reset before the request, which reads it. The old rows stay visible until the new
// first page replaces them.
void LiveCommentView::dropView() {
    page = 1;
    requestData();
}

// Raises page before the reply is known; requestData() takes the step back if the page does not
// come.
void LiveCommentView::loadMore() {
    page += 1;
    requestData();
}

// Index 0 marks a comment on the broadcast itself rather than a reply. The placeholder is cleared
// because an earlier reply may have left a nickname there.
void LiveCommentView::commentAction() {
    commentIndex = 0;
    commentView->textView->placeholder->setText("");
    commentView->show();
}

// Climbs from the button to the cell around it and reads the post at the moment of the tap, so a
// reused cell gives the comment it shows now. Without a cell or post, nothing opens.
void LiveCommentView::replyAction(kit::Button& sender) {
    std::shared_ptr<kit::View> v = sender.superview();
    while (v && !std::dynamic_pointer_cast<DiscussDetailCell>(v)) v = v->superview();
    auto cell = std::dynamic_pointer_cast<DiscussDetailCell>(v);
    if (!cell || !cell->post()) return;
    commentView->textView->placeholder->setText("回复 " + cell->post()->nickname);
    commentIndex = cell->post()->index;
    commentView->show();
}

// Sends the text to the target chosen when the composer was opened; the other two arguments are
// ignored. Success is judged by the second callback value, not by result.status inside the reply
// as in requestData().
void LiveCommentView::didCommentContent(const std::string& text, const std::vector<std::string>&, const kit::Value&) {
    std::weak_ptr<LiveCommentView> weak = std::static_pointer_cast<LiveCommentView>(shared_from_this());
    WebService::commentLiveWithcontent(
        text, commentIndex, liveID,
        [weak](kit::Value reply, kit::Value status) {
            auto s = weak.lock();
            if (!s) return;
            if (status.intValue() == 1) {
                // Goes back to page 1, so the list is replaced by a fresh first page instead of
                // having rows appended.
                s->page = 1;
                s->requestData();
                s->commentIndex = 0;
                s->commentView->clear();
                s->commentView->dismiss();
            } else {
                // The text stays in the composer for another try.
                const std::string message = reply["message"].stringValue();
                kit::ProgressHUD::showErrorWithStatus(message.empty() ? "评论失败" : message);
            }
            // Runs after success and refusal alike, and the error callback does the same, so the
            // send button is usable again after each outcome.
            s->commentView->send->userInteractionEnabled = true;
        },
        [weak](const kit::HttpError&) {
            if (auto s = weak.lock()) s->commentView->send->userInteractionEnabled = true;
        });
}

// Built on first use and then reused. It goes directly below bottomView, so it covers the table
// while the comment button stays within reach.
void LiveCommentView::showNodataView() {
    if (!noDataView) {
        const double w = kit::Screen::main().width, h = kit::Screen::main().height;
        noDataView = NoDataView::initWithFrame({0, 0, w, h - 64}, backView, "暂时还没有评论噢～");
        noDataView->addSubview(headerView());
        backView->insertSubviewBelow(noDataView, bottomView);
    }
    noDataView->showNodataView();
    if (noDataView->freshLabel) noDataView->freshLabel->hidden = true;
    noDataView->hidden = false;
}

// Adds up the parts of a row: 90 fixed, plus text height and 5 if there is content, plus quote
// height and 34 if qindex is not 0, plus 15 if carType is set. A text 40 high with a quote 20 high
// and a carType gives 135 + 54 + 15 = 204.
double LiveCommentView::rowHeight(const kit::Value& comment, double w) {
    const std::string content = comment["content"].stringValue();
    const float text = content.empty() ? 90.0f : float(fittedHeight(content, w - 80)) + 5.0f + 90.0f;
    float quote = 0;
    if (comment["qindex"].intValue() != 0) {
        // The largest %d output is 11 characters; with the suffix and terminator it fits easily in
        // 32 bytes.
        char number[32];
        std::snprintf(number, sizeof number, "%d楼 ", comment["qindex"].intValue());
        // With qindex 3, the measured line reads "3楼 nickname: quoted text".
        const std::string line =
            number + comment["qnickname"].stringValue() + ": " + comment["qcontent"].stringValue();
        quote = float(fittedHeight(line, w - 96)) + 14.0f + 20.0f;
    }
    float height = text + quote;
    if (!comment["carType"].stringValue().empty()) height += 15.0f;
    return double(height);
}

int LiveCommentView::numberOfRows(kit::TableView&, int) { return int(rowCount()); }

std::shared_ptr<kit::TableViewCell> LiveCommentView::cellForRow(kit::TableView& tableView, const kit::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<DiscussDetailCell>(tableView.dequeueReusableCell(kCellIdentifier));
    if (!cell) cell = std::make_shared<DiscussDetailCell>(kit::TableViewCellStyle::Default, kCellIdentifier);
    cell->delegate = std::weak_ptr<FavouritesSuccess>(std::static_pointer_cast<LiveCommentView>(shared_from_this()));
    // Guards against a row beyond the current list; the cell is then returned without a new post.
    // heightForRow() gives such a row height 0.
    if (std::size_t(ip.row) < rowCount()) {
        auto post = std::make_shared<DiscussCommentPost>(
            DiscussCommentPost::initWithLiveCommentData(dataSource_->at(std::size_t(ip.row))));
        cell->setPost(post);
        cell->commentBtn->tag = post->index;
    }
    std::weak_ptr<LiveCommentView> weak = std::static_pointer_cast<LiveCommentView>(shared_from_this());
    // Held weakly because the button stores the closure; a strong capture would make the button
    // keep itself alive.
    std::weak_ptr<kit::Button> button = cell->commentBtn;
    // A reused cell keeps one reply action, not one more per reuse.
    cell->commentBtn->removeTarget(this);
    cell->commentBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak, button] {
        auto s = weak.lock();
        auto b = button.lock();
        if (s && b) s->replyAction(*b);
    });
    cell->zanBtn->hidden = true;
    return cell;
}

std::optional<double> LiveCommentView::heightForRow(kit::TableView&, const kit::IndexPath& ip) {
    // The cast turns a negative row into a huge number, so this one test catches both ends of the
    // range.
    if (std::size_t(ip.row) >= rowCount()) return 0.0;
    return rowHeight(dataSource_->at(std::size_t(ip.row)), kit::Screen::main().width);
}

void LiveCommentView::willDisplayCell(kit::TableView&, kit::TableViewCell& cell, const kit::IndexPath&) {
    // Zero insets let the separator run the full width of the row.
    cell.separatorInset = {0, 0, 0, 0};
}

}  // namespace client
