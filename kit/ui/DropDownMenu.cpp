#include "kit/ui/DropDownMenu.h"

#include <algorithm>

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
    list_->removeFromSuperview();
    list_.reset();
}

void DropDownMenu::open() {
    auto parent = superview();
    if (!parent || titles_.empty()) return;
    const Rect bar = frame();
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
    // Above every sibling, so the rows take the taps over whatever lies below.
    parent->addSubview(list_);
}

void DropDownMenu::choose(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= titles_.size()) return;
    titleBar_->setTitle(titles_[static_cast<std::size_t>(row)]);
    close();
    if (auto d = delegate.lock()) d->menuDidSelectRowAtIndexPath(*this, {0, row});
}

}  // namespace kit
