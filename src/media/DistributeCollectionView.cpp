/*
 * Keeps a grid of cells in step with a public list of pictures, puts an add button in the first
 * free slot, and uploads single pictures while their cells show the progress. The list, dataArray,
 * is what numberOfItems and cellForItem read during a reload, so code that changes it must reload
 * the collection for the cells, the delete tags and the add button to follow. A tap on a delete
 * mark goes through the mark's tag to deleteCell, which erases the picture, tells the delegate and
 * reloads.
 */
#include "src/media/DistributeCollectionView.h"

#include <algorithm>

#include "kit/foundation/Log.h"
#include "kit/foundation/Screen.h"
#include "src/media/DistributeCollectionCell.h"
#include "src/media/DistributeFlowLayout.h"
#include "src/media/QRUploadView.h"
#include "src/session/MyQNUploadManager.h"
#include "kit/media/ImageCodec.h"

namespace client {

namespace {
// Added to a picture's index to form its delete mark's tag: picture 3 gets tag 103. cellForItem
// adds it and deleteCell takes it off, so both must use the same base.
constexpr int kDeleteTagBase = 100;
}

// The 62 points are what four cells leave free in a row: 10 at the left, three gaps of 13 and 13
// at the right. A 375-point screen gives a side of 78.25. DistributeFlowLayout::slot repeats the
// formula, so the two must change together.
double DistributeCollectionView::itemSide() { return (kit::Screen::main().width - 62) / 4; }

std::shared_ptr<DistributeCollectionView> DistributeCollectionView::make(const kit::Rect& frame) {
    std::shared_ptr<DistributeCollectionView> grid(new DistributeCollectionView(frame));
    // build() calls shared_from_this(), which works only once a shared_ptr owns the grid, so it
    // can't move into the constructor.
    grid->build();
    return grid;
}

DistributeCollectionView::DistributeCollectionView(const kit::Rect& frame) : kit::View(frame) {}

void DistributeCollectionView::build() {
    const double side = itemSide();
    auto layout = std::make_shared<DistributeFlowLayout>();
    collection_ = std::make_shared<kit::CollectionView>(
        kit::Rect{0, 10, kit::Screen::main().width, frame().height - 20}, layout);
    collection_->backgroundColor = kit::Color::clear();
    collection_->showsHorizontalScrollIndicator = false;
    collection_->registerCellClass<DistributeCollectionCell>(DistributeCollectionCell::kReuseIdentifier);
    auto self = std::static_pointer_cast<DistributeCollectionView>(shared_from_this());
    collection_->setDataSource(std::static_pointer_cast<kit::CollectionViewDataSource>(self));
    collection_->setDelegate(std::static_pointer_cast<kit::CollectionViewDelegate>(self));
    addSubview(collection_);

    addBtn_ = std::make_shared<kit::Button>(kit::Rect{10, 10, side, side});
    addBtn_->setBackgroundImage(kit::Image::named("di_distribute_pic_add", {side, side}));
    addBtn_->accessibilityIdentifier = "addPicture";
    std::weak_ptr<DistributeCollectionView> weak = self;
    // The grid owns the button and the button keeps this action, so a strong pointer here would
    // keep both alive for good.
    addBtn_->addTarget(addBtn_.get(), kit::ControlEvent::TouchUpInside, [weak] {
        if (auto grid = weak.lock()) grid->chooseImage();
    });
    // As a subview of the collection the button shares the coordinates of the cells, so slot() can
    // place it like one of them.
    collection_->addSubview(addBtn_);
    setAddBtnFrame();
}

void DistributeCollectionView::chooseImage() {
    if (auto d = delegate.lock()) d->addImage();
}

// With 5 pictures the button goes to slot 5, the second column of the second row. The frame is
// left alone at the limit and set again once the count drops below it.
void DistributeCollectionView::setAddBtnFrame() {
    if (!addBtn_) return;
    const auto n = static_cast<std::int64_t>(dataArray.size());
    if (n >= MaxImageCount) {
        addBtn_->hidden = true;
        return;
    }
    addBtn_->hidden = false;
    addBtn_->setFrame(DistributeFlowLayout::slot(static_cast<std::size_t>(n)));
}

void DistributeCollectionView::deleteCell(const kit::Button& mark) {
    const int index = mark.tag - kDeleteTagBase;
    if (index < 0 || index >= static_cast<int>(dataArray.size())) {
        // A mark of a cell that no longer matches the list: keep the grid running.
        kit::log::line("DEBUG: failure to batch update.  index " + std::to_string(index) + " beyond " +
                       std::to_string(dataArray.size()) + " pictures");
        return;
    }
    std::weak_ptr<DistributeCollectionView> weak = std::static_pointer_cast<DistributeCollectionView>(shared_from_this());
    // The list and the collection lose the picture in the same update, so their counts agree when
    // the collection asks again.
    collection_->performBatchUpdates(
        [this, index] {
            dataArray.erase(dataArray.begin() + index);
            collection_->deleteItems({kit::IndexPath::forItem(index, 0)});
        },
        [weak](bool) {
            auto grid = weak.lock();
            if (!grid) return;
            if (auto d = grid->delegate.lock()) d->deleteImage();
            // The remaining cells still carry tags from before the deletion: once picture 1 is
            // gone, the old picture 2 has index 1 but tag 102. Reloading writes the tags anew and
            // moves the add button. The delegate is told first, so it can resize its views before
            // the cells are laid out.
            grid->collection_->reloadData();
        });
}

int DistributeCollectionView::numberOfItems(kit::CollectionView&, int) {
    // Every reload asks this first: the add button follows the count.
    setAddBtnFrame();
    return static_cast<int>(dataArray.size());
}

std::shared_ptr<kit::CollectionViewCell> DistributeCollectionView::cellForItem(kit::CollectionView& view,
                                                                               const kit::IndexPath& ip) {
    auto cell = std::static_pointer_cast<DistributeCollectionCell>(
        view.dequeueReusableCell(DistributeCollectionCell::kReuseIdentifier, ip));
    const auto item = static_cast<std::size_t>(ip.item());
    if (item < dataArray.size()) cell->setImage(dataArray[item]);
    cell->deleteBtn->hidden = false;
    cell->deleteBtn->tag = ip.item() + kDeleteTagBase;
    // A reused cell still has the action from its last use. Without this, one tap could run
    // deleteCell several times.
    cell->deleteBtn->removeTarget(nullptr);
    std::weak_ptr<DistributeCollectionView> weak = std::static_pointer_cast<DistributeCollectionView>(shared_from_this());
    std::weak_ptr<kit::Button> mark = cell->deleteBtn;
    // The button holds this action, so it is captured weakly too. Its tag is read at the tap, not
    // when the cell is set up.
    cell->deleteBtn->addTarget(cell->deleteBtn.get(), kit::ControlEvent::TouchUpInside, [weak, mark] {
        auto grid = weak.lock();
        auto button = mark.lock();
        if (grid && button) grid->deleteCell(*button);
    });
    return cell;
}

// The cell is found by the picture's pointer, not its pixels, so a picture listed twice shows
// progress on its first cell. When there is no cell to show it, the upload still runs, only
// without a progress mark.
void DistributeCollectionView::uploadPicture(const kit::ImagePtr& picture,
                                             std::function<void(bool stored, const std::string& address)> done) {
    const auto index = static_cast<int>(std::find(dataArray.begin(), dataArray.end(), picture) - dataArray.begin());
    auto cell = std::dynamic_pointer_cast<DistributeCollectionCell>(
        collection_->cellForItem(kit::IndexPath::forItem(index, 0)));
    if (cell) cell->progressView->hidden = false;
    std::weak_ptr<DistributeCollectionCell> weakCell = cell;
    auto jpeg = picture ? kit::ImageCodec::encodeJpeg(*picture, QRUploadView::kUploadQuality) : std::nullopt;
    // A null picture and one that can't be encoded end alike: done hears false and an empty
    // address before this method returns.
    if (!jpeg) {
        done(false, "");
        return;
    }
    // uploadImageData returns the address, but its completion has to be built before that, so both
    // share this string.
    auto address = std::make_shared<std::string>();
    *address = MyQNUploadManager::uploadImageData(
        std::move(*jpeg),
        [weakCell](double fraction) {
            if (auto c = weakCell.lock()) c->progressView->setProgress(fraction);
        },
        [done = std::move(done), address, weakCell](bool stored, const std::string&) {
            if (auto c = weakCell.lock(); c && stored) c->progressView->hidden = true;
            done(stored, *address);
        });
}

}  // namespace client
