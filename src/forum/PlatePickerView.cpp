/*
 * Fills a grid of boards and answers the collection's callbacks as its data source and delegate.
 * initWithFrame creates the view, configCollection lays out the subviews and registers cells and
 * headers, and reloadData turns a tree into two parallel vectors: titleArray names the sections
 * and dataSource holds the boards in them. The callbacks read both by index path, so the vectors
 * must change together and the grid must be reloaded afterwards. A tap is looked up the same way
 * as a cell's text and passed to the weakly held delegate.
 */
#include "src/forum/PlatePickerView.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/CollectionViewFlowLayout.h"
#include "kit/ui/Font.h"
#include "kit/ui/Image.h"
#include "src/forum/PlateGroupStyle.h"
#include "src/session/CommunityFile.h"
#include "src/ui/CoclumnCollectionViewCell.h"
#include "src/ui/ColumnReusableView.h"

namespace client {

namespace {

const kit::Color kPickerBackground = kit::Color::rgb(250, 250, 250, 0.98);

// Keeps the nodes in their stored order. Anything but an array gives an empty list, so a group
// without boards still takes its place in dataSource.
std::vector<PostTag> tagsOf(const kit::Value& nodes) {
    std::vector<PostTag> out;
    if (!nodes.isArray()) return out;
    out.reserve(nodes.size());
    for (const kit::Value& node : nodes.arr()) out.push_back(PostTag::initWithSimpleData(node));
    return out;
}

}  // namespace

// A shared_ptr must own the view before configCollection runs, because that calls
// shared_from_this. configCollection must in turn come before reloadData, which dereferences
// collectionView and topView.
std::shared_ptr<PlatePickerView> PlatePickerView::initWithFrame(const kit::Rect& frame) {
    auto view = std::make_shared<PlatePickerView>(frame);
    view->configCollection();
    view->reloadData(CommunityFile::getCommunityPlate());
    return view;
}

void PlatePickerView::configCollection() {
    auto self = std::static_pointer_cast<PlatePickerView>(shared_from_this());
    const kit::Screen& s = kit::Screen::main();
    topView = std::make_shared<kit::View>(kit::Rect{0, 0, s.width, s.height - 64});
    topView->backgroundColor = kPickerBackground;
    addSubview(topView);

    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    layout->sectionInset = {10, 10, 10, 10};
    layout->minimumLineSpacing = 10;
    layout->minimumInteritemSpacing = 10;
    collectionView = std::make_shared<kit::CollectionView>(kit::Rect{0, 10, s.width, frame().height}, layout);
    collectionView->backgroundColor = kPickerBackground;
    collectionView->alwaysBounceVertical = true;
    collectionView->scrollsToTop = false;
    collectionView->registerCellClass<CoclumnCollectionViewCell>(kCellIdentifier);
    for (std::size_t group = 0; group < 3; ++group) {
        // Registered under the style's headerIdentifier, the same one viewForSupplementary
        // dequeues by, so the two places must agree.
        collectionView->registerSupplementary(kit::CollectionViewFlowLayout::headerKind,
                                              PlateGroupStyle::at(group).headerIdentifier,
                                              [] { return std::make_shared<ColumnReusableView>(); });
    }
    collectionView->setDataSource(std::static_pointer_cast<kit::CollectionViewDataSource>(self));
    collectionView->setDelegate(std::static_pointer_cast<kit::CollectionViewDelegate>(self));
    addSubview(collectionView);
}

// Each group adds one entry to both vectors, which keeps section i the same group in titleArray
// and dataSource. A tree that is not an array leaves both empty and the grid blank.
void PlatePickerView::reloadData(const kit::Value& tree) {
    titleArray.clear();
    dataSource.clear();
    if (tree.isArray()) {
        for (const kit::Value& group : tree.arr()) {
            titleArray.push_back(PostTag::initWithSimpleData(group));
            dataSource.push_back(tagsOf(group["tags"]));
        }
    }
    collectionView->reloadData();
    // The strip that remains covers y 0 to 10, the gap above the grid, whose frame starts at y =
    // 10.
    topView->setFrame({0, 0, kit::Screen::main().width, 10});
}

// Both lookups use at(), so an index path outside the current data throws std::out_of_range.
const PostTag& PlatePickerView::getPostTag(const kit::IndexPath& ip) const {
    return dataSource.at(std::size_t(ip.section)).at(std::size_t(ip.row));
}

int PlatePickerView::numberOfItems(kit::CollectionView&, int section) {
    return section >= 0 && std::size_t(section) < dataSource.size() ? int(dataSource[std::size_t(section)].size()) : 0;
}

std::shared_ptr<kit::CollectionViewCell> PlatePickerView::cellForItem(kit::CollectionView& view,
                                                                      const kit::IndexPath& ip) {
    auto cell = std::static_pointer_cast<CoclumnCollectionViewCell>(view.dequeueReusableCell(kCellIdentifier, ip));
    // The shared cell class has a delete button; boards here can only be picked.
    cell->deleteButton->hidden = true;
    cell->contentLabel->layer().cornerRadius = 4;
    cell->contentLabel->layer().borderWidth = 0.5;
    cell->contentLabel->layer().borderColor = kit::Color::black();
    cell->contentLabel->setText(getPostTag(ip).tagName);
    return cell;
}

std::shared_ptr<kit::CollectionReusableView> PlatePickerView::viewForSupplementary(kit::CollectionView& view,
                                                                                   const std::string& kind,
                                                                                   const kit::IndexPath& ip) {
    const PlateGroupStyle& style = PlateGroupStyle::at(std::size_t(ip.section));
    auto header =
        std::static_pointer_cast<ColumnReusableView>(view.dequeueReusableSupplementaryView(kind, style.headerIdentifier, ip));
    header->setButtonHidden(true);
    header->titleLabel->setText(titleArray.at(std::size_t(ip.section)).tagName);
    header->titleLabel->font = kit::Font::system(14);
    header->titleLabel->textColor = style.titleColour();
    header->setImage(kit::Image::named(style.headerIcon, {20, 20}));
    return header;
}

// Takes 60 off the width for two 10-point insets, three 10-point gaps and 10 to spare. At a width
// of 375 a tag is 78.75 by 35, and four of them fill 315 + 30 + 20 = 365, too little room left for
// a fifth.
std::optional<kit::Size> PlatePickerView::sizeForItem(kit::CollectionView&, const kit::IndexPath&) {
    const double w = kit::Screen::main().width;
    return kit::Size{(w - 60) / 4, w * 35 / 375};
}

std::optional<kit::Size> PlatePickerView::referenceSizeForHeader(kit::CollectionView&, int) {
    return kit::Size{kit::Screen::main().width, 30};
}

std::optional<kit::Size> PlatePickerView::referenceSizeForFooter(kit::CollectionView&, int) {
    return kit::Size{kit::Screen::main().width, 0};
}

void PlatePickerView::didSelectItem(kit::CollectionView&, const kit::IndexPath& ip) {
    if (auto d = delegate.lock()) d->platePick(getPostTag(ip));
}

}  // namespace client
