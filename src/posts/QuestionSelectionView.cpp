/*
 * Draws the questions as a table with one section per post and turns pulls and taps into calls on
 * the host. A pull changes the page counter and calls the host, which changes dataArray and then
 * calls showQuestionViewWithAnimate to reload the table. Counts in the cells are the server's
 * numbers plus what the two local collections add. An empty list is covered by one placeholder
 * view, built on first need and switched between its no-data and failed states.
 */
#include "src/posts/QuestionSelectionView.h"

#include <algorithm>
#include <string>

#include "kit/foundation/Screen.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/TextMetrics.h"
#include "src/posts/HotCell.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr double kFlyDistance = 100;
constexpr double kFlyDuration = 0.4;
constexpr double kFlyStagger = 0.08;

}  // namespace

// Creation has two steps because setUp calls shared_from_this, which works only once a shared_ptr
// owns the view and so can't run in the constructor. A view built directly has no data source,
// delegate, header or footer.
std::shared_ptr<QuestionSelectionView> QuestionSelectionView::initWithFrame(const kit::Rect& frame) {
    auto view = std::make_shared<QuestionSelectionView>(frame);
    view->setUp();
    return view;
}

QuestionSelectionView::QuestionSelectionView(const kit::Rect& frame) : kit::View(frame) {
    questionTable = std::make_shared<kit::TableView>(bounds(), kit::TableView::Style::Grouped);
    questionTable->scrollsToTop = false;
    questionTable->separatorColor = kit::Color::clear();
    questionTable->backgroundColor = kit::Color::rgb(245, 245, 245);
    addSubview(questionTable);
}

void QuestionSelectionView::setUp() {
    auto self = std::static_pointer_cast<QuestionSelectionView>(shared_from_this());
    questionTable->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    questionTable->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    header = TugloadHeader::headerWithRefreshingTarget<TugloadFrameHeader>(self, &QuestionSelectionView::dropView,
                                                                           "questions");
    questionTable->setRefreshHeader(header);
    footer = TugloadFooter::footerWithRefreshingTarget<TugloadBackFooter>(self, &QuestionSelectionView::loadMore);
    questionTable->setRefreshFooter(footer);
}

void QuestionSelectionView::dropView() {
    // Set before the call, since the host reads the counter to choose the page it requests.
    page = 1;
    if (auto host = delegate.lock()) host->dropViewDidBeginRefreshing(0);
}

void QuestionSelectionView::loadMore() {
    // Raised before the reply is known, so the host has to lower it again when the request fails.
    page += 1;
    if (auto host = delegate.lock()) host->loadMoreData(0);
}

void QuestionSelectionView::showQuestionViewWithAnimate(bool animate) {
    questionTable->reloadData();
    if (!animate) return;
    // Taken after the reload, so these are the cells of the new rows. Each starts 100 points low
    // and transparent, then springs into place 0.08 s after the one before it: the third cell
    // waits 0.16 s.
    auto cells = questionTable->visibleCells();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        auto cell = cells[i];
        cell->alpha = 0;
        cell->setTransform(kit::AffineTransform::translation(0, kFlyDistance));
        kit::View::animateSpring(kFlyDuration, double(i) * kFlyStagger, 1.0, 0, kit::AnimationOption::CurveLinear,
                                 [cell] {
                                     cell->setTransform(kit::AffineTransform::identity());
                                     cell->alpha = 1;
                                 });
    }
}

void QuestionSelectionView::noNetworkWithtype(std::int32_t type) {
    const kit::Screen& screen = kit::Screen::main();
    if (!noNetoworkVew) {
        noNetoworkVew = NoDataView::initWithFrame({0, 0, screen.width, screen.height - 64}, questionTable,
                                                  "暂时还没有数据噢～");
        // The placeholder is owned by this view and holds the recognizer, so a strong capture
        // would form a cycle and keep the view alive.
        auto weak = weakSelf<QuestionSelectionView>(this);
        noNetoworkVew->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
            auto self = weak.lock();
            // Only the failed state reloads on a tap.
            if (self && self->noNetoworkVew->freshLabel && !self->noNetoworkVew->freshLabel->hidden) self->dropView();
        }));
    }
    if (type == 0) {
        noNetoworkVew->setTextString("暂时还没有数据噢～");
        noNetoworkVew->showNodataView();
        if (noNetoworkVew->freshLabel) noNetoworkVew->freshLabel->hidden = true;
    } else {
        noNetoworkVew->setTextString("当前网络不可用，请检查");
        noNetoworkVew->clickToRefresh();
        noNetoworkVew->freshLabel->hidden = false;
    }
    noNetoworkVew->hidden = false;
}

// The text is measured at screen width less 32 and gets 119 more for the rest of the card. A
// measured height of 20, if below the cell's limit, gives a row of 139; from the limit on, each
// row is 173 however long the text.
double QuestionSelectionView::rowHeight(const std::string& content) {
    const double w = kit::Screen::main().width - 32;
    const double h = kit::TextMetrics::boundingSize(content, kit::Font::system(15), {w, kit::TextMetrics::unlimited}).height;
    return h < HotCell::kMaxContentHeight ? h + 119 : 173;
}

// One section per post lets header and footer heights act as the gaps between cards: 5 below one
// and 5 above the next make 10, with 9 above the first.
int QuestionSelectionView::numberOfSections(kit::TableView&) { return int(dataArray.size()); }

int QuestionSelectionView::numberOfRows(kit::TableView&, int) { return 1; }

std::shared_ptr<kit::TableViewCell> QuestionSelectionView::cellForRow(kit::TableView& table, const kit::IndexPath& ip) {
    // The reuse id contains the section, so a cell is only reused for the same position in the
    // list.
    const std::string id = "cell" + std::to_string(ip.section);
    auto cell = std::dynamic_pointer_cast<HotCell>(table.dequeueReusableCell(id));
    if (!cell) cell = std::make_shared<HotCell>(kit::TableViewCellStyle::Default, id);
    HotPost post(dataArray.get(std::size_t(ip.section)));
    // Copied out first, because post is moved into the cell on the next line and the id is still
    // needed for both lookups below.
    const kit::Value id_ = post.questionID;
    cell->setPost(std::move(post));
    for (const kit::Value& liked : localZanIDs.arr()) {
        if (liked == id_) {
            cell->zanBtn->number->setText(std::to_string(kit::leadingInteger(cell->zanBtn->number->text()) + 1));
            // Stops at the first match, so an id listed twice still adds one like.
            break;
        }
    }
    // Unlike the likes, comments are stored as a number per question id, and the whole number is
    // added: a shown 5 with 2 stored becomes 7.
    const kit::Value& added = localCommentIDs.get(id_.stringValue());
    if (!added.isNull()) {
        cell->commentBtn->number->setText(
            std::to_string(kit::leadingInteger(cell->commentBtn->number->text()) + added.integerValue()));
    }
    auto selected = std::make_shared<kit::View>();
    selected->backgroundColor = kit::Color::rgb(230, 230, 230);
    cell->setSelectedBackgroundView(selected);
    return cell;
}

std::optional<double> QuestionSelectionView::heightForRow(kit::TableView&, const kit::IndexPath& ip) {
    return rowHeight(dataArray.get(std::size_t(ip.section))["content"].stringValue());
}

std::optional<double> QuestionSelectionView::heightForHeader(kit::TableView&, int section) {
    return section == 0 ? 9 : 5;
}

std::optional<double> QuestionSelectionView::heightForFooter(kit::TableView&, int) { return 5; }

void QuestionSelectionView::didSelectRow(kit::TableView& table, const kit::IndexPath& ip) {
    table.deselectRow(ip, true);
    // The host opens the question (the list itself opens nothing).
    if (auto host = delegate.lock()) {
        host->pushToNextControllerWithType(0, kit::Value::dict(), dataArray.get(std::size_t(ip.section)));
    }
}

}  // namespace client
