/*
 * Lays out a conversation as a column of turn views with a comment table beneath, all inside one
 * scroll view. setPost rebuilds the turns and then places the table under them; the table draws
 * its rows from dataArray and its header from comments. Taps on heads and comment rows go to the
 * delegate as a user id, while taps on pictures open the full-size display. After dataArray
 * changes, the table has to be reloaded before overallUIWithComments measures it.
 */
#include "src/posts/ConversationView.h"

#include <utility>

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Image.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextMetrics.h"
#include "src/posts/QuentionCommentCell.h"
#include "src/ui/DisplayImageView.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr double kTurnGap = 5;
constexpr double kTableBelowTurns = 35;
constexpr double kTableWithoutTurns = 40;
constexpr int kHeadTagBase = 100;
const kit::Color kConversationLine = kit::Color::rgb(230, 230, 230);

}  // namespace

std::shared_ptr<ConversationView> ConversationView::initWithFrame(const kit::Rect& frame) {
    auto view = std::make_shared<ConversationView>(frame);
    view->setUp();
    return view;
}

ConversationView::ConversationView(const kit::Rect& frame) : kit::View(frame) {
    backgroundColor = kit::Color::rgb(245, 245, 245);
    scroll = std::make_shared<kit::ScrollView>(bounds());
    addSubview(scroll);
    table = std::make_shared<kit::TableView>(kit::Rect{0, 0, 0, 0});
    table->separatorColor = kConversationLine;
    table->scrollEnabled = false;
    table->scrollsToTop = false;
    scroll->addSubview(table);
}

// Kept out of the constructor because shared_from_this needs a shared_ptr that already owns the
// view. A view made without initWithFrame has no data source and so shows no comments.
void ConversationView::setUp() {
    auto self = std::static_pointer_cast<ConversationView>(shared_from_this());
    table->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
}

void ConversationView::setPost(QuestionDetailPost post) {
    post_ = std::move(post);
    // A second question replaces the first one's turns.
    for (auto& turn : turns_) turn->removeFromSuperview();
    turns_.clear();
    imagesSingles_.clear();
    const double w = kit::Screen::main().width;
    // Top edge of the table when there are no turns. With turns it follows the last one: two turns
    // that end up 50 high sit at 5 and 60, y finishes at 115 and the table starts at 150.
    double top = kTableWithoutTurns;
    if (!post_.contentType.empty()) {
        double y = kTurnGap;
        // The view owns the turns, and they own their recognisers. A strong reference in those
        // callbacks would close the circle and keep the view alive for good.
        auto weak = weakSelf<ConversationView>(this);
        // contentType decides how many turns there are and who speaks in each: nonzero is the
        // asker, zero the answerer. A turn with no matching contentInfo entry gets empty text.
        for (std::size_t i = 0; i < post_.contentType.size(); ++i) {
            const bool asker = post_.contentType[i] != 0;
            auto turn = std::make_shared<SingleConversasionView>(kit::Rect{0, y, w, 50}, asker ? 1u : 0u);
            turn->head->tag = kHeadTagBase + int(i);
            turn->head->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>(
                [weak, i](kit::GestureRecognizer&) {
                    if (auto self = weak.lock()) self->tap(int(i));
                }));
            turn->nicknameLabel->setText((asker ? post_.askPersonheadName : post_.answerPersonheadName) +
                                         (asker ? "（问）" : "（答）"));
            kit::ImageLoader::shared().setImage(turn->head,
                                                asker ? post_.askPersonheadUrl : post_.answerPersonheadUrl,
                                                kit::Image::named("us_headimage_default"));
            turn->setContent(i < post_.contentInfo.size() ? post_.contentInfo[i] : "");
            scroll->addSubview(turn);
            // Read after setContent, so the next turn starts below whatever height the content
            // left this one with.
            y = turn->frame().maxY() + kTurnGap;
            if (turn->contentType && turn->contentImage) {
                imagesSingles_.push_back(turn);
                // Weak for the same reason: the turn owns the picture that holds this callback.
                std::weak_ptr<SingleConversasionView> weakTurn = turn;
                turn->contentImage->addGestureRecognizer(
                    std::make_shared<kit::TapGestureRecognizer>([weak, weakTurn](kit::GestureRecognizer&) {
                        auto self = weak.lock();
                        auto tapped = weakTurn.lock();
                        if (self && tapped) self->tapImage(*tapped);
                    }));
            }
            // Moving empties the local pointer, so this has to stay the last use of it in the
            // loop.
            turns_.push_back(std::move(turn));
        }
        top = y + kTableBelowTurns;
    }
    placeTable(top);
}

void ConversationView::placeTable(double top) {
    // The reload comes first because the height below is taken from the table's content, which
    // must match the present rows.
    table->reloadData();
    const double height = table->contentSize().height;
    table->setFrame({0, top, kit::Screen::main().width, height});
    if (top + height > scroll->frame().height) {
        scroll->setContentSize({scroll->contentSize().width, top + height});
    }
}

// Keeps the table's y as placeTable left it and renews only x, width and height. It does not
// reload, so the height is that of the rows the table last loaded.
void ConversationView::overallUIWithComments(bool) {
    kit::Rect f = table->frame();
    f.x = 0;
    f.width = kit::Screen::main().width;
    f.height = table->contentSize().height;
    table->setFrame(f);
    if (f.maxY() > scroll->frame().height) scroll->setContentSize({scroll->contentSize().width, f.maxY()});
}

// On a screen 375 wide the text wraps at 266. Text 16 high gives the minimum row of 60, and text
// 34 high gives 77. Both branches meet at 17, where 17 + 43 is 60, so the height never jumps.
double ConversationView::rowHeight(const std::string& contents) {
    const double width = kit::Screen::main().width - 109;
    const double h = kit::TextMetrics::boundingSize(contents, kit::Font::system(13), {width, kit::TextMetrics::unlimited})
                         .height;
    return h < 17 ? 60 : h + 43;
}

void ConversationView::tap(int index) {
    auto receiver = delegate.lock();
    // The negative test must precede the cast, which would turn -1 into a huge unsigned number.
    if (!receiver || index < 0 || std::size_t(index) >= post_.contentType.size()) return;
    receiver->clickUserHead(post_.contentType[std::size_t(index)] != 0 ? post_.askPersonUID : post_.answerPersonUID);
}

void ConversationView::tapView(const kit::Value& uid) {
    if (auto receiver = delegate.lock()) receiver->clickUserHead(uid);
}

// The three lists run in step, one entry for each turn with a picture, and index counts within
// them rather than among all turns. If turns 1 and 3 hold pictures, tapping the one in turn 3
// gives index 1.
void ConversationView::tapImage(const SingleConversasionView& turn) {
    std::vector<std::string> thumbnails, pictures;
    std::vector<kit::Rect> rects;
    int index = 0;
    for (std::size_t i = 0; i < imagesSingles_.size(); ++i) {
        const auto& single = imagesSingles_[i];
        if (single.get() == &turn) {
            index = int(i);
            currentTap_ = single;
        }
        thumbnails.push_back(single->thumbnailUrl());
        rects.push_back(single->contentImage->frameInWindow());
        // The stored picture, without the thumbnail query.
        pictures.push_back(single->content());
    }
    DisplayImageView::initWithImages(thumbnails, rects, pictures, index);
}

int ConversationView::numberOfRows(kit::TableView&, int) { return int(dataArray.size()); }

std::shared_ptr<kit::TableViewCell> ConversationView::cellForRow(kit::TableView& tableView, const kit::IndexPath& ip) {
    // The identifier includes the row number, so a cell is handed back only to the row it was made
    // for.
    const std::string id = "cell" + std::to_string(ip.row);
    auto cell = std::dynamic_pointer_cast<QuentionCommentCell>(tableView.dequeueReusableCell(id));
    if (!cell) cell = std::make_shared<QuentionCommentCell>(kit::TableViewCellStyle::Subtitle, id);
    // One tap recogniser per cell, however often the cell is handed out.
    if (cell->gestureRecognizers().empty()) {
        auto weak = weakSelf<ConversationView>(this);
        std::weak_ptr<QuentionCommentCell> weakCell = cell;
        cell->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak, weakCell](kit::GestureRecognizer&) {
            auto self = weak.lock();
            auto tapped = weakCell.lock();
            // The uid is read from the cell at the moment of the tap, so a recogniser added once
            // still reports the comment the cell shows now.
            if (self && tapped) self->tapView(tapped->post().dataDic["uid"]);
        }));
    }
    if (!dataArray.empty()) cell->setPost(QuestionCommentPost(dataArray.get(std::size_t(ip.row))));
    return cell;
}

std::optional<double> ConversationView::heightForRow(kit::TableView&, const kit::IndexPath& ip) {
    // Measured from the stored text, not from a cell, so a height needs no cell to exist. It reads
    // the same dataArray entry that cellForRow shows.
    return rowHeight(dataArray.get(std::size_t(ip.row))["contents"].stringValue());
}

std::optional<double> ConversationView::heightForHeader(kit::TableView&, int) { return kHeaderHeight; }

// The count is copied into the label when the header is built, so a later change to comments shows
// only once the table asks for a header again.
std::shared_ptr<kit::View> ConversationView::viewForHeader(kit::TableView&, int) {
    const double w = kit::Screen::main().width;
    auto header = std::make_shared<kit::View>(kit::Rect{0, 0, w, kHeaderHeight});
    header->backgroundColor = kit::Color::white();
    auto label = std::make_shared<kit::Label>(kit::Rect{10, 0, w - 20, kHeaderHeight});
    label->font = kit::Font::system(13);
    label->textColor = kit::Color::grayColor();
    label->textAlignment = kit::TextAlignment::Left;
    label->setText("评论（" + comments + "）");
    header->addSubview(label);
    // The hairline ends exactly at the header's lower edge: 29.5 + 0.5 is kHeaderHeight.
    auto line = std::make_shared<kit::View>(kit::Rect{16, 29.5, w - 16, 0.5});
    line->backgroundColor = kConversationLine;
    header->addSubview(line);
    return header;
}

}  // namespace client
