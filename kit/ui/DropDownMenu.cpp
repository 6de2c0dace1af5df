/*
 * Shows rows cached from the data source in a list that exists only while the menu is open. The
 * bar's tap goes through toggle() to open(), which builds the cover and the list anew; a row's tap
 * goes to choose(), and a tap on the cover to close(). A non-null list_ is what counts as open, so
 * list_ and cover_ are set and cleared together. Rows must be loaded by reloadData() first, since
 * open() does nothing without titles.
 */
#include "kit/ui/DropDownMenu.h"

#include <algorithm>

#include "kit/ui/Window.h"

namespace kit {

namespace {
const Color kLine = Color::rgb(230, 230, 230);
}  // namespace

DropDownMenu::DropDownMenu(const Rect& frame) : View(frame) {
    backgroundColor = Color::white();
    titleBar_ = std::make_shared<Button>(Rect{0, 0, frame.width, frame.height});
    titleBar_->contentHorizontalAlignment = ContentHorizontalAlignment::Left;
    titleBar_->setTitleColor(Color::rgb(51, 51, 51));
    titleBar_->addTarget(this, ControlEvent::TouchUpInside, [this] { toggle(); });
    addSubview(titleBar_);
}

DropDownMenu::~DropDownMenu() { close(); }

void DropDownMenu::reloadData() {
    titles_.clear();
    auto source = dataSource.lock();
    const int rows = source ? std::max(0, source->menuNumberOfRowsInColumn(*this, 0)) : 0;
    for (int row = 0; row < rows; ++row) titles_.push_back(source->menuTitleForRowAtIndexPath(*this, {0, row}));
    // An open list holds buttons made from the old titles, so it is built again; if no rows are
    // left, open() returns early and the menu stays closed.
    if (isOpen()) {
        close();
        open();
    }
}

void DropDownMenu::toggle() {
    if (isOpen()) {
        close();
    } else {
        open();
    }
}

void DropDownMenu::close() {
    if (!list_) return;
    cover_->removeFromSuperview();
    cover_.reset();
    list_.reset();
}

void DropDownMenu::didMoveToWindow() {
    if (!window()) close();
}

void DropDownMenu::open() {
    auto shownIn = window();
    if (!shownIn || titles_.empty()) return;
    cover_ = std::make_shared<Button>(shownIn->bounds());
    cover_->accessibilityIdentifier = "dropDownCover";
    cover_->addTarget(this, ControlEvent::TouchUpInside, [this] { close(); });
    // The list is a child of the cover, not of the menu, so the bar's rectangle is first converted
    // out of the menu's own coordinates.
    const Rect bar = convertRect(bounds(), nullptr);
    // With the default sizes, five rows fill 200 exactly; six make 240 of content in a frame of
    // 200, which scrolls.
    const double contentHeight = rowHeight * double(titles_.size());
    list_ = std::make_shared<ScrollView>(
        Rect{bar.x, bar.maxY(), bar.width, std::min(contentHeight, maxListHeight)});
    list_->backgroundColor = Color::white();
    list_->layer().borderWidth = 0.5;
    list_->layer().borderColor = kLine;
    list_->setContentSize({bar.width, contentHeight});
    for (std::size_t i = 0; i < titles_.size(); ++i) {
        auto row = std::make_shared<Button>(Rect{0, rowHeight * double(i), bar.width, rowHeight});
        row->contentHorizontalAlignment = ContentHorizontalAlignment::Left;
        row->setTitle(titles_[i]);
        row->setTitleColor(Color::rgb(51, 51, 51));
        row->tag = 300 + static_cast<int>(i);
        const int index = static_cast<int>(i);
        row->addTarget(this, ControlEvent::TouchUpInside, [this, index] { choose(index); });
        list_->addSubview(row);
    }
    // Above the screens, below alerts and the HUD.
    cover_->addSubview(list_);
    shownIn->addContentView(cover_);
}

void DropDownMenu::choose(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= titles_.size()) return;
    titleBar_->setTitle(titles_[static_cast<std::size_t>(row)]);
    close();
    // Told last, so the delegate finds the new title in place and the list closed.
    if (auto d = delegate.lock()) d->menuDidSelectRowAtIndexPath(*this, {0, row});
}

}  // namespace kit
