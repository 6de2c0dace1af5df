#include "src/cars/CarFolderTable.h"

#include <algorithm>

namespace client {

void CarFolderTable::openFolder(const kit::IndexPath& row, std::shared_ptr<kit::View> content,
                                std::function<void()> closed) {
    if (!content || row.section < 0 || row.section >= numberOfSections()) return;
    if (isFolderOpen()) closeFolder();
    content_ = std::move(content);
    openRow_ = row;
    closed_ = std::move(closed);

    // Behind the content and above the rows: a tap outside the content closes it.
    catcher_ = std::make_shared<kit::View>();
    catcher_->backgroundColor = kit::Color::clear();
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    tap->addTarget(catcher_.get(), [this](kit::GestureRecognizer&) { closeFolder(); });
    catcher_->addGestureRecognizer(tap);
    addSubview(catcher_);
    addSubview(content_);
    endUpdates();
    placeFolder();
    scrollRectToVisible(content_->frame(), true);
}

void CarFolderTable::closeFolder() {
    if (!content_) return;
    content_->removeFromSuperview();
    catcher_->removeFromSuperview();
    content_.reset();
    // The catcher may be closing us from its own tap: it lives until the next close.
    retiredCatcher_ = std::move(catcher_);
    openRow_.reset();
    endUpdates();
    auto closed = std::move(closed_);
    closed_ = nullptr;
    if (closed) closed();
}

double CarFolderTable::folderHeight(int section) const {
    if (!content_ || !openRow_ || openRow_->section != section) return 0;
    return content_->frame().height;
}

void CarFolderTable::placeFolder() {
    if (!content_ || !openRow_) return;
    if (openRow_->section >= numberOfSections() || openRow_->row >= numberOfRows(openRow_->section)) {
        closeFolder();
        return;
    }
    const kit::Rect rowRect = rectForRow(*openRow_);
    auto frame = content_->frame();
    frame.x = 0;
    frame.y = rowRect.y + rowRect.height;
    frame.width = bounds().width;
    content_->setFrame(frame);
    const double height = std::max(contentSize().height, bounds().height) + frame.height;
    catcher_->setFrame({0, 0, bounds().width, height});
}

void CarFolderTable::layoutSubviews() {
    kit::TableView::layoutSubviews();
    if (!content_) return;
    placeFolder();
    // Cells made by a reload go on top; the folder stays above them.
    if (catcher_) bringSubviewToFront(catcher_);
    if (content_) bringSubviewToFront(content_);
}

}  // namespace client
