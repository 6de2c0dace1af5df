/*
 * Draws the search field, the kind buttons and the stored words of the chosen kind, and turns
 * typing and taps into delegate calls. currentSelectBtn is the central state: selectedIndex
 * derives the kind from its tag, and loading, saving and clearing words go by that index. Whenever
 * historyDataSource changes, the table is reloaded and the hidden rule applied after it. A search
 * starts from the keyboard or from a tapped word, and both ways report to the delegate and write
 * the word to the history file.
 */
#include "src/news/SearchView.h"

#include <utility>

#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/TableViewCell.h"
#include "src/session/SearchHistoryFile.h"

namespace client {

namespace {

constexpr const char* kHistoryCell = "historySearchCell";
// These arrays share their index with placeHolderArr and the history file, so a further kind needs
// an entry in each and a higher kTypeCount.
constexpr const char* kTypeTitles[] = {"资讯", "社区", "车型"};
constexpr const char* kTypeSelected[] = {"search_news_select", "search_community_select", "search_car_select"};
constexpr const char* kTypeNormal[] = {"search_news_normal", "search_community_normal", "search_car_normal"};
constexpr int kTypeCount = 3;

}  // namespace

std::shared_ptr<SearchView> SearchView::initWithFrame(const kit::Rect& frame) {
    auto view = std::make_shared<SearchView>(frame);
    // build calls shared_from_this, which works only once a shared_ptr owns the view, so this step
    // cannot move into the constructor.
    view->build();
    return view;
}

SearchView::SearchView(const kit::Rect& frame) : kit::View(frame) {
    backgroundColor = kit::Color::rgb(245, 245, 245);
}

void SearchView::build() {
    // Everything is laid out from the screen's size, not from the frame passed in. On a screen 568
    // points high the bar takes 0 to 64, the kinds 64 to 194, the table 194 to 518 and the clear
    // button the last 50.
    const double w = kit::Screen::main().width, h = kit::Screen::main().height;
    auto self = std::static_pointer_cast<SearchView>(shared_from_this());

    auto top = std::make_shared<kit::View>(kit::Rect(0, 0, w, 64));
    top->backgroundColor = kit::Color::rgb(4, 19, 27);
    addSubview(top);
    search = std::make_shared<kit::SearchBar>(kit::Rect(10, 20, w - 60, 44));
    search->searchBarStyle = kit::SearchBarStyle::Minimal;
    search->setSearchIcon(kit::Image::named("search_bar_icon"));
    search->setSearchFieldBackgroundImage(kit::Image::named("search_bar_bg"));
    search->setPlaceholder(placeHolderArr[0]);
    search->setTextColor(kit::Color::white());
    search->setPlaceholderColor(kit::Color::lightGray());
    search->setDelegate(std::static_pointer_cast<kit::SearchBarDelegate>(self));
    top->addSubview(search);
    auto cancel = std::make_shared<kit::Button>(kit::Rect(w - 50, 20, 50, 44));
    cancel->setTitle("取消");
    cancel->setTitleColor(kit::Color::white());
    cancel->titleLabel()->font = kit::Font::system(14);
    cancel->alpha = 0.8;
    // The handler holds a plain this: the view owns the button, so a shared pointer kept in here
    // would form a cycle and the view would never be freed.
    cancel->addTarget(self, kit::ControlEvent::TouchUpInside, [this] {
        if (auto d = delegate.lock()) d->cancelSearch();
    });
    top->addSubview(cancel);

    auto types = std::make_shared<kit::View>(kit::Rect(0, 64, w, 130));
    types->backgroundColor = kit::Color::white();
    addSubview(types);
    for (int i = 0; i < kTypeCount; ++i) {
        // w is a double, so i * w / 3 keeps its fraction: at 320 points the buttons start at 0,
        // about 106.7 and about 213.3.
        auto button = getButtonWithFrame(kit::Rect(i * w / 3, 0, w / 3, 130), kTypeTitles[i], i);
        types->addSubview(button);
        typeButtons_.push_back(button);
    }
    // The first button is chosen by hand, since typeAction repaints the current button and so
    // needs one to exist. loadHistory below also takes the kind from it.
    currentSelectBtn = typeButtons_.front();
    currentSelectBtn->zanImage->image = kit::Image::named(kTypeSelected[0]);

    table = std::make_shared<kit::TableView>(kit::Rect(0, 194, w, h - 194 - 50), kit::TableView::Style::Plain);
    table->separatorColor = kit::Color::rgb(230, 230, 230);
    auto footer = std::make_shared<kit::View>();
    footer->backgroundColor = kit::Color::clear();
    table->setTableFooterView(footer);
    auto header = std::make_shared<kit::View>(kit::Rect(0, 0, w, 40));
    header->backgroundColor = kit::Color::rgb(245, 245, 245);
    auto headerPicture = std::make_shared<kit::ImageView>(kit::Image::named("search_history", {186, 12}));
    headerPicture->setFrame({0, 0, 186, 12});
    headerPicture->setCenter({w / 2, 24});
    header->addSubview(headerPicture);
    table->setTableHeaderView(header);
    table->registerCell(kHistoryCell, [] {
        auto cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Default, kHistoryCell);
        cell->textLabel()->font = kit::Font::system(14);
        cell->textLabel()->textColor = kit::Color::rgb(108, 140, 156);
        return cell;
    });
    table->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
    addSubview(table);

    clearBtn = std::make_shared<kit::Button>(kit::Rect(0, h - 50, w, 50));
    clearBtn->backgroundColor = kit::Color::white();
    clearBtn->setTitle("清空历史记录");
    clearBtn->setTitleColor(kit::Color::black());
    clearBtn->titleLabel()->font = kit::Font::system(15);
    auto line = std::make_shared<kit::View>(kit::Rect(0, 0, w, 0.5));
    line->backgroundColor = kit::Color::rgb(230, 230, 230);
    clearBtn->addSubview(line);
    clearBtn->addTarget(self, kit::ControlEvent::TouchUpInside, [this] { clearAction(); });
    addSubview(clearBtn);

    loadHistory();
    table->reloadData();
    applyHiddenRule();
    search->becomeFirstResponder();
}

std::shared_ptr<ZanButton> SearchView::getButtonWithFrame(const kit::Rect& frame, const std::string& title, int index) {
    auto button = std::make_shared<ZanButton>(frame, 1, false);
    // The tag carries the index: the button for index 1 gets 201, and typeAction subtracts
    // kTypeTag to get 1 back.
    button->tag = kTypeTag + index;
    button->zanImage->image = kit::Image::named(kTypeNormal[index]);
    button->zanImage->setFrame({0, 0, 60, 60});
    button->zanImage->setCenter({frame.width / 2, 56});
    button->number->setFrame({0, 94, frame.width, 30});
    button->number->font = kit::Font::system(15);
    button->number->textColor = kit::Color::black();
    button->number->textAlignment = kit::TextAlignment::Center;
    button->number->setText(title);
    auto self = std::static_pointer_cast<SearchView>(shared_from_this());
    // The button stores this handler, so holding the button by shared pointer in it would make the
    // button keep itself alive.
    std::weak_ptr<ZanButton> weakButton = button;
    button->addTarget(self, kit::ControlEvent::TouchUpInside, [this, weakButton] {
        if (auto b = weakButton.lock()) typeAction(*b);
    });
    return button;
}

int SearchView::selectedIndex() const { return currentSelectBtn ? int(currentSelectBtn->tag - kTypeTag) : 0; }

std::shared_ptr<ZanButton> SearchView::typeButton(int index) const {
    return index >= 0 && index < int(typeButtons_.size()) ? typeButtons_[std::size_t(index)] : nullptr;
}

void SearchView::setSearchType(std::int64_t type) {
    searchType = type;
    // An index outside 0 to 2 is recorded above but leaves the chosen button, the placeholder and
    // the words as they were.
    if (type < 0 || type >= kTypeCount) return;
    typeAction(*typeButtons_[std::size_t(type)]);
}

void SearchView::typeAction(ZanButton& button) {
    if (currentSelectBtn.get() != &button) {
        const int index = int(button.tag - kTypeTag);
        if (index < 0 || index >= kTypeCount) return;
        // selectedIndex still answers for the old button here, so its normal picture must be put
        // back before currentSelectBtn moves on. loadHistory further down needs the new button in
        // place.
        currentSelectBtn->zanImage->image = kit::Image::named(kTypeNormal[selectedIndex()]);
        button.zanImage->image = kit::Image::named(kTypeSelected[index]);
        currentSelectBtn = typeButtons_[std::size_t(index)];
        search->setPlaceholder(placeHolderArr[std::size_t(index)]);
        loadHistory();
        table->reloadData();
    }
    applyHiddenRule();
}

void SearchView::loadHistory() {
    // Emptied first, so that a file answer that is not an array leaves no words of the previous
    // kind behind.
    historyDataSource.clear();
    const kit::Value words = SearchHistoryFile::getSearchHistoryAtIndex(selectedIndex());
    if (!words.isArray()) return;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Only words can be shown or searched again.
        if (words.at(i).isString()) historyDataSource.push_back(words.at(i).stringValue());
    }
}

void SearchView::applyHiddenRule() {
    const bool none = historyDataSource.empty();
    table->hidden = none;
    clearBtn->hidden = none;
}

void SearchView::clearAction() {
    auto self = std::static_pointer_cast<SearchView>(shared_from_this());
    // Nothing is cleared yet: the choice arrives in actionSheetClickedButtonAtIndex, and only the
    // destructive button goes on to clearHistory.
    auto sheet = std::make_shared<kit::ActionSheet>("", std::static_pointer_cast<kit::ActionSheetDelegate>(self), "取消",
                                                    "清除");
    sheet->showInView(self);
}

void SearchView::actionSheetClickedButtonAtIndex(kit::ActionSheet& sheet, int index) {
    if (index == sheet.destructiveButtonIndex) clearHistory();
}

void SearchView::clearHistory() {
    historyDataSource.clear();
    SearchHistoryFile::removeSearchHistoryAtIndex(selectedIndex());
    table->reloadData();
    applyHiddenRule();
}

void SearchView::searchBarTextDidChange(kit::SearchBar& bar, const std::string& text) {
    if (text.empty()) {
        if (auto d = delegate.lock()) d->noTextInSearch();
        return;
    }
    // Cut at a character's edge, so an emoji is never halved.
    if (kit::text::utf16Length(text) > kMaxLength) bar.setText(kit::text::utf16Prefix(text, kMaxLength));
}

void SearchView::searchBarSearchButtonClicked(kit::SearchBar& bar) {
    const std::string text = bar.text();
    // Trimming serves only this test: three spaces are refused, while a word with a space before
    // it is searched and stored with that space.
    if (kit::text::trimWhiteSpace(text).empty()) {
        kit::ProgressHUD::showErrorWithStatus("搜索内容不能为空");
        return;
    }
    bar.resignFirstResponder();
    // Read once, so the search and the history entry get the same kind even if the delegate
    // changes the choice during its call.
    const int index = selectedIndex();
    // The delegate may be gone by the time it returns; keep this view.
    auto keep = shared_from_this();
    if (auto d = delegate.lock()) d->didSearchType(index, text);
    SearchHistoryFile::writeSearchHistoryAtIndex(index, text);
    loadHistory();
    table->reloadData();
    applyHiddenRule();
}

int SearchView::numberOfRows(kit::TableView&, int) { return int(historyDataSource.size()); }

std::shared_ptr<kit::TableViewCell> SearchView::cellForRow(kit::TableView& t, const kit::IndexPath& ip) {
    auto cell = t.dequeueReusableCell(kHistoryCell, ip);
    const std::size_t row = std::size_t(ip.row);
    // A row beyond the words gets empty text, which also overwrites what a reused cell showed
    // before.
    cell->textLabel()->setText(row < historyDataSource.size() ? historyDataSource[row] : std::string());
    return cell;
}

std::optional<double> SearchView::heightForRow(kit::TableView&, const kit::IndexPath&) { return kRowHeight; }

void SearchView::didSelectRow(kit::TableView& t, const kit::IndexPath& ip) {
    t.deselectRow(ip, true);
    const std::size_t row = std::size_t(ip.row);
    // A negative row has become a huge unsigned number above, so this one comparison turns it away
    // too.
    if (row >= historyDataSource.size()) return;
    // A copy, not a reference, so the word stays valid if historyDataSource changes during the
    // delegate call.
    const std::string word = historyDataSource[row];
    search->setText(word);
    const int index = selectedIndex();
    SearchHistoryFile::writeSearchHistoryAtIndex(index, word);
    auto keep = shared_from_this();
    if (auto d = delegate.lock()) d->didSearchType(index, word);
}

void SearchView::scrollViewDidScroll(kit::ScrollView& scroll) {
    // Only a person's scrolling takes the keyboard; a reload keeps it.
    if (!scroll.isDragging() && !scroll.isDecelerating()) return;
    search->resignFirstResponder();
}

}  // namespace client
