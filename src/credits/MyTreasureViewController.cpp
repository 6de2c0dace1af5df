/*
 * Stacks three blocks in a scroll view, the ways to earn coins, the total and the list of income
 * records, and then asks the server for the records. The member height is a running offset: each
 * add method places its block by it, so their order in viewDidLoad is the order on the page. The
 * list does not scroll by itself; refreshUI gives it the full height of its rows and sizes the
 * page around it. dataArray feeds the table, and the reply replaces it before resizing and
 * reloading.
 */
#include "src/credits/MyTreasureViewController.h"

#include <array>
#include <utility>

#include "kit/foundation/Screen.h"
#include "kit/services/Analytics.h"
#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "src/credits/MyTreasurePost.h"
#include "src/credits/TreasureCell.h"
#include "src/net/CommonUtils.h"
#include "src/net/GrowthRequest.h"
#include "src/ui/RovoLoadingView.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr double kRowHeight = 50;
constexpr double kBorder = 0.3;
const kit::Color kBlockBorder = kit::Color::rgb(217, 217, 217);

struct Way {
    const char* way;
    const char* coins;
    const char* limit;
};

// The plus signs are full-width.
constexpr std::array<Way, 5> kWays{{
    {"分享", "＋30", "3次/日"},
    {"认证车型", "＋500", "无限制"},
    {"论坛发帖", "＋5", "3次/日"},
    {"论坛回帖", "＋2", "10次/日"},
    {"资讯回帖", "＋5", "3次/日"},
}};

std::shared_ptr<kit::View> whiteBlock(const kit::Rect& frame) {
    auto block = std::make_shared<kit::View>(frame);
    block->backgroundColor = kit::Color::white();
    block->layer().borderWidth = kBorder;
    block->layer().borderColor = kBlockBorder;
    return block;
}

}  // namespace

void MyTreasureViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("托凡币");
    // An empty array from the start, since addIncomeList already counts its rows through
    // refreshUI.
    dataArray = kit::Value::array();
    const kit::Screen& screen = kit::Screen::main();
    scroll = std::make_shared<kit::ScrollView>(
        kit::Rect{0, kNavigationHeight, screen.width, screen.height - kNavigationHeight});
    scroll->backgroundColor = kit::Color::rgb(245, 245, 245);
    view()->addSubview(scroll);
    height = 10;
    addWaysToEarn();
    addTotal();
    addIncomeList();
    httpRequest();
    // Replaces the size refreshUI set during addIncomeList. height has gone from 10 to 310 to 390
    // by now, so with no rows this is 390 + 10 + 0 = 400.
    scroll->setContentSize({screen.width, tableBottom()});
}

void MyTreasureViewController::addWaysToEarn() {
    const double w = kit::Screen::main().width;
    // 300 is the header and the five ways at 50 each; another entry in kWays needs a larger value
    // here and in the step added to height below.
    auto block = whiteBlock({0, height, w, 300});
    auto header = std::make_shared<kit::Button>(kit::Rect{0, 0, w, kRowHeight});
    header->setTitle("获得途径");
    header->setTitleColor(kit::Color::black());
    block->addSubview(header);
    // Three columns take 3 * (w / 3 - 11) = w - 33, so starting at 16 they end 17 short of the
    // right edge.
    const double columnWidth = w / 3 - 11;
    const kit::TextAlignment alignments[] = {kit::TextAlignment::Left, kit::TextAlignment::Center,
                                             kit::TextAlignment::Right};
    for (std::size_t i = 0; i < kWays.size(); ++i) {
        const double top = kRowHeight * double(i + 1);
        const char* texts[] = {kWays[i].way, kWays[i].coins, kWays[i].limit};
        for (int k = 0; k < 3; ++k) {
            auto label = std::make_shared<kit::Label>(kit::Rect{16 + k * columnWidth, top, columnWidth, kRowHeight});
            label->font = kit::Font::system(15);
            label->textColor = kit::Color::lightGray();
            label->backgroundColor = kit::Color::white();
            label->textAlignment = alignments[k];
            label->setText(texts[k]);
            block->addSubview(label);
        }
        // Added after the row's labels, whose white background would otherwise cover it. The line
        // under the header spans the full width, the others are inset by 16.
        auto line = std::make_shared<kit::View>(i == 0 ? kit::Rect{0, top, w, kBorder}
                                                       : kit::Rect{16, top, w - 32, kBorder});
        line->backgroundColor = kBlockBorder;
        block->addSubview(line);
    }
    scroll->addSubview(block);
    height += 300;
}

void MyTreasureViewController::addTotal() {
    const double w = kit::Screen::main().width;
    auto block = whiteBlock({0, height + 10.0, w, 70});
    auto icon = std::make_shared<kit::ImageView>(kit::Rect{16, 24.5, 16, 21});
    icon->image = kit::Image::named("us_income_normal");
    block->addSubview(icon);
    auto caption = std::make_shared<kit::Label>(kit::Rect{icon->frame().maxX() + 9, 0, w / 2, 70});
    caption->font = kit::Font::system(15);
    caption->setText("我的托凡币");
    block->addSubview(caption);
    totalTreasureLabel = std::make_shared<kit::Label>(kit::Rect{2 * w / 3, 0, w / 3 - 16, 70});
    totalTreasureLabel->font = kit::Font::system(18);
    totalTreasureLabel->textAlignment = kit::TextAlignment::Right;
    totalTreasureLabel->textColor = kit::Color::rgb(255, 130, 0);
    totalTreasureLabel->setText(totalTreasure);
    block->addSubview(totalTreasureLabel);
    scroll->addSubview(block);
    height += 80;
}

void MyTreasureViewController::addIncomeList() {
    const double w = kit::Screen::main().width;
    table = std::make_shared<kit::TableView>(kit::Rect{0, height + 10.0, w, 0});
    table->layer().borderWidth = kBorder;
    table->layer().borderColor = kit::Color::rgb(230, 230, 230);
    // The page scrolls; the table only grows.
    table->scrollEnabled = false;
    table->scrollsToTop = false;
    table->setTableFooterView(std::make_shared<kit::View>());
    auto self = std::static_pointer_cast<MyTreasureViewController>(shared_from_this());
    table->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    scroll->addSubview(table);
    refreshUI();
}

double MyTreasureViewController::tableBottom() const { return height + 10.0 + table->frame().height; }

// Sizes the table to its rows, then the page. A short table gets a content one point taller than
// the screen, so there is still something to scroll; a longer one gets its own bottom edge as the
// end of the page.
void MyTreasureViewController::refreshUI() {
    const kit::Screen& screen = kit::Screen::main();
    kit::Rect frame = table->frame();
    frame.height = TreasureCell::kRowHeight * double(dataArray.size());
    table->setFrame(frame);
    if (frame.height < screen.height - height - kNavigationHeight) {
        scroll->setContentSize({screen.width, screen.height + 1});
    } else {
        scroll->setContentSize({screen.width, tableBottom()});
    }
}

void MyTreasureViewController::httpRequest() {
    RovoLoadingView::sharedSingleton()->startAnimatingSuperview(view());
    auto weak = weakSelf<MyTreasureViewController>(this);
    GrowthRequest::getUserTreasureWithtype(
        1, 1,
        [weak](kit::Value reply, kit::Value) {
            // Done before the screen check, as the loading view is shared and must stop even when
            // the screen is gone.
            RovoLoadingView::sharedSingleton()->stopAnimating();
            auto self = weak.lock();
            if (!self) return;
            CommonUtils::convertNullData(reply);
            const kit::Value& records = std::as_const(reply)["get_awards"];
            if (records.isString()) return;
            // Anything but a list of records shows no records.
            self->dataArray = records.isArray() ? records : kit::Value::array();
            self->refreshUI();
            self->table->reloadData();
        },
        [](const kit::HttpError&) { RovoLoadingView::sharedSingleton()->stopAnimating(); });
}

int MyTreasureViewController::numberOfRows(kit::TableView&, int) { return int(dataArray.size()); }

std::shared_ptr<kit::TableViewCell> MyTreasureViewController::cellForRow(kit::TableView& tableView,
                                                                         const kit::IndexPath& ip) {
    // The id holds the row, as in cell7, so a cell is reused for its own row only. The cast also
    // gives null for a cell of another type, and then a new one is made.
    const std::string id = "cell" + std::to_string(ip.row);
    auto cell = std::dynamic_pointer_cast<TreasureCell>(tableView.dequeueReusableCell(id));
    if (!cell) cell = std::make_shared<TreasureCell>(kit::TableViewCellStyle::Subtitle, id);
    // A row outside the array leaves the cell without a new record instead of reading past the
    // end.
    if (ip.row >= 0 && ip.row < int(dataArray.size())) cell->setPost(MyTreasurePost(dataArray.at(std::size_t(ip.row))));
    return cell;
}

std::optional<double> MyTreasureViewController::heightForRow(kit::TableView&, const kit::IndexPath&) {
    // Must match the height refreshUI multiplies by, or the table, which cannot scroll, would cut
    // off rows or leave a gap.
    return TreasureCell::kRowHeight;
}

void MyTreasureViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    kit::Analytics::pageBegin(kPageName);
}

void MyTreasureViewController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    // Closes the page begun in viewDidAppear, so both calls have to pass the same name.
    kit::Analytics::pageEnd(kPageName);
}

}  // namespace client
