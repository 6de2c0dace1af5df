/*
 * Lets the user manage channels in a two-section grid: section 0 shows selectedArray, the
 * subscribed channels, and section 1 optionalArray, the ones that can be added. A tap flies a
 * channel to the other section, deleteItemWithIndexPath moves one without a flight, and a drag
 * reorders section 0. Each path changes the arrays itself, so array positions and index paths have
 * to agree when cells are rebuilt. Subscribed channels with canModify false cannot be removed or
 * dragged. The view has to be made with initWithFrame, since build does the set-up.
 */
#include "src/news/ColumnView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kit/foundation/Screen.h"
#include "kit/ui/CollectionViewFlowLayout.h"
#include "kit/ui/Font.h"
#include "src/session/LoginGate.h"
#include "src/ui/CoclumnCollectionViewCell.h"
#include "src/ui/ColumnReusableView.h"

namespace client {

namespace {

constexpr const char* kHeaderOne = "ColumnReusableViewOne";
constexpr const char* kHeaderTwo = "ColumnReusableViewTwo";

// Gives one entry per channel in list order. A null channel gets an empty name and counts as
// modifiable.
std::vector<CoclumnCollectionViewCell::Tag> cellTags(const NewsTagList& list) {
    std::vector<CoclumnCollectionViewCell::Tag> out;
    out.reserve(list.size());
    for (const auto& t : list) out.push_back({t ? t->tagName : "", !t || t->canModify});
    return out;
}

// Compares pointers, not names, and removes the first match; a channel that is no longer in the
// list leaves it unchanged.
void removeFrom(NewsTagList& list, const NewsTagPtr& tag) {
    auto it = std::find(list.begin(), list.end(), tag);
    if (it != list.end()) list.erase(it);
}

}  // namespace

std::shared_ptr<ColumnView> ColumnView::initWithFrame(const kit::Rect& frame) {
    auto view = std::make_shared<ColumnView>(frame);
    view->build();
    return view;
}

void ColumnView::build() {
    auto self = std::static_pointer_cast<ColumnView>(shared_from_this());
    const kit::Screen& s = kit::Screen::main();

    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    // Five cells per row: the 60 is two side insets and four gaps of 10 each. At 375 points wide a
    // cell is 63 by 27, and 5 * 63 + 60 fills the row exactly. sizeForItem returns the same size,
    // so the two have to change together.
    layout->itemSize = {(s.width - 60) / 5, s.width * 27 / 375};
    layout->sectionInset = {10, 10, 10, 10};
    layout->minimumLineSpacing = 10;
    layout->minimumInteritemSpacing = 10;
    collectionView = std::make_shared<kit::CollectionView>(kit::Rect{0, 64, s.width, s.height}, layout);
    collectionView->backgroundColor = kit::Color::rgb(250, 250, 250, 0.98);
    collectionView->alwaysBounceVertical = true;
    collectionView->registerCellClass<CoclumnCollectionViewCell>(CoclumnCollectionViewCell::kReuseIdentifier);
    for (const char* id : {kHeaderOne, kHeaderTwo}) {
        collectionView->registerSupplementary(kit::CollectionViewFlowLayout::headerKind, id,
                                              [] { return std::make_shared<ColumnReusableView>(); });
    }
    collectionView->setDataSource(std::static_pointer_cast<kit::CollectionViewDataSource>(self));
    collectionView->setDelegate(std::static_pointer_cast<kit::CollectionViewDelegate>(self));
    addSubview(collectionView);

    // Added after the collection view so that it is drawn over the grid as that slides up and
    // away.
    topView = std::make_shared<kit::View>(kit::Rect{0, 0, s.width, 64});
    topView->backgroundColor = kit::Color::rgb(4, 19, 27);
    addSubview(topView);
    leftButton = std::make_shared<kit::Button>(kit::Rect{20, 20, 60, 44});
    leftButton->contentEdgeInsets = {0, -15, 0, 0};
    leftButton->setTitle("订阅管理");
    leftButton->titleLabel()->font = kit::Font::system(15);
    leftButton->setTitleColor(kit::Color::rgb(168, 168, 168));
    topView->addSubview(leftButton);

    animationLabel = std::make_shared<kit::Label>();
    animationLabel->textAlignment = kit::TextAlignment::Center;
    animationLabel->font = kit::Font::system(15);
    animationLabel->adjustsFontSizeToFitWidth = true;
    animationLabel->minimumScaleFactor = 0.1;
    animationLabel->textColor = kit::Color::rgb(101, 101, 101);
    animationLabel->setClipsToBounds(true);
    animationLabel->layer().borderColor = kit::Color::rgb(211, 211, 211);
    animationLabel->layer().borderWidth = 0.45;

    // Weak, because the view keeps the observer in a member; a strong pointer in the callback
    // would keep the view alive.
    std::weak_ptr<ColumnView> weak = self;
    enterBackObserver_ = kit::NotificationCenter::defaultCenter().addObserver(
        "column_enterBack", [weak](const kit::Notification&) {
            if (auto v = weak.lock()) v->enterBack();
        });
}

void ColumnView::show() {
    // Visible before the animation starts, or the slide would run unseen; for the same reason
    // dismiss hides the view only after its slide.
    hidden = false;
    const kit::Screen& s = kit::Screen::main();
    auto keep = shared_from_this();
    kit::View::animate(kShowSeconds, [this, keep, s] {
        leftButton->alpha = 1;
        collectionView->setFrame({0, 60, s.width, s.height});
    });
}

void ColumnView::dismiss() {
    const kit::Screen& s = kit::Screen::main();
    std::weak_ptr<kit::View> weak = weak_from_this();
    kit::View::animate(
        kShowSeconds,
        [this, s] {
            leftButton->alpha = 0;
            collectionView->setFrame({0, -s.height, s.width, s.height});
        },
        [weak](bool) {
            if (auto v = weak.lock()) v->hidden = true;
        });
}

void ColumnView::enterBack() {
    if (hidden) return;
    // A drag cut short may have left its outline and an off-centre cell; the outline goes here and
    // the reload rebuilds the cells.
    hideDashLayer();
    collectionView->reloadData();
}

int ColumnView::numberOfItems(kit::CollectionView&, int section) {
    return int(section == 0 ? selectedArray->size() : optionalArray.size());
}

std::shared_ptr<kit::CollectionViewCell> ColumnView::cellForItem(kit::CollectionView& view, const kit::IndexPath& ip) {
    auto cell = std::static_pointer_cast<CoclumnCollectionViewCell>(
        view.dequeueReusableCell(CoclumnCollectionViewCell::kReuseIdentifier, ip));
    // A reused cell can still carry the pan recognizer of its former slot. Left on, recognizers
    // would pile up and a channel that must stay put could be dragged.
    for (auto recognizer : cell->gestureRecognizers()) {
        if (std::dynamic_pointer_cast<kit::PanGestureRecognizer>(recognizer)) cell->removeGestureRecognizer(recognizer);
    }
    cell->deleteButton->hidden = true;
    if (ip.section == 1) {
        cell->configCell(cellTags(optionalArray), ip);
        return cell;
    }
    cell->configCell(cellTags(*selectedArray), ip);
    // The first channel gets neither delete button nor pan recognizer, whatever its canModify
    // says.
    if (ip.row == 0) return cell;
    auto self = std::static_pointer_cast<ColumnView>(shared_from_this());
    if (isSort) {
        cell->deleteButton->hidden = false;
        cell->setDeleteDelegate(std::static_pointer_cast<DeleteDelegate>(self));
    }
    const NewsTagPtr& tag = (*selectedArray)[std::size_t(ip.row)];
    if (tag && tag->canModify) {
        std::weak_ptr<ColumnView> weak = self;
        cell->addGestureRecognizer(std::make_shared<kit::PanGestureRecognizer>([weak](kit::GestureRecognizer& g) {
            if (auto v = weak.lock()) v->sortItem(static_cast<kit::PanGestureRecognizer&>(g));
        }));
    }
    // While a channel flies to section 0, its landing slot is the last one; the title stays hidden
    // there so that the name is not shown twice.
    if (std::size_t(ip.row) + 1 == selectedArray->size() && lastIsHidden) cell->contentLabel->hidden = true;
    return cell;
}

std::shared_ptr<kit::CollectionReusableView> ColumnView::viewForSupplementary(kit::CollectionView& view,
                                                                              const std::string& kind,
                                                                              const kit::IndexPath& ip) {
    const bool first = ip.section == 0;
    auto header = std::static_pointer_cast<ColumnReusableView>(
        view.dequeueReusableSupplementaryView(kind, first ? kHeaderOne : kHeaderTwo, ip));
    header->titleLabel->setText(first ? "我的订阅(点击删除/长按排序)" : "点击添加更多栏目");
    header->setButtonHidden(!(first && isSort));
    header->clickButton->setSelected(first && isSort);
    return header;
}

std::optional<kit::Size> ColumnView::sizeForItem(kit::CollectionView&, const kit::IndexPath&) {
    const double w = kit::Screen::main().width;
    return kit::Size{(w - 60) / 5, w * 27 / 375};
}

std::optional<kit::Size> ColumnView::referenceSizeForHeader(kit::CollectionView&, int section) {
    return kit::Size{kit::Screen::main().width, section == 0 ? 40.0 : 30.0};
}

// An index path without layout attributes gives an empty rectangle at the origin.
kit::Rect ColumnView::slotFrame(const kit::IndexPath& ip) {
    auto a = collectionView->layoutAttributesForItem(ip);
    return a ? a->frame : kit::Rect{};
}

void ColumnView::setTitleHidden(const kit::IndexPath& ip, bool hide) {
    // A reload just before may not have produced its cells yet, so layout runs first. Where
    // cellForItem finds no cell, nothing is changed.
    collectionView->layoutIfNeeded();
    if (auto cell = std::dynamic_pointer_cast<CoclumnCollectionViewCell>(collectionView->cellForItem(ip))) {
        cell->contentLabel->hidden = hide;
    }
}

void ColumnView::didSelectItem(kit::CollectionView&, const kit::IndexPath& ip) {
    if (LoginGate::checkLoginToRegisterPageView(*this)) return;
    // One animationLabel and one lastIsHidden flag serve all flights, so a tap made during a
    // flight is dropped.
    if (flying()) return;
    if (ip.section == 0) {
        if (ip.row < 0 || std::size_t(ip.row) >= selectedArray->size()) return;
        const NewsTagPtr tag = (*selectedArray)[std::size_t(ip.row)];
        if (!tag || !tag->canModify) return;
        fly(tag, ip, 1);
    } else {
        if (ip.row < 0 || std::size_t(ip.row) >= optionalArray.size()) return;
        fly(optionalArray[std::size_t(ip.row)], ip, 0);
    }
}

// Moves a channel in two halves: it joins the target list now and leaves its old list when the
// label lands, so both lists hold it in between. With 6 subscribed channels, a tap in section 1
// makes selectedArray 7 long and the label flies to section 0, row 6.
void ColumnView::fly(const NewsTagPtr& tag, const kit::IndexPath& from, int toSection) {
    lastIsHidden = true;
    // Read before the target list grows: an extra line of cells in section 0 pushes section 1
    // down, and the label has to start where the tapped cell was.
    const kit::Rect start = slotFrame(from);
    NewsTagList& target = toSection == 0 ? *selectedArray : optionalArray;
    target.push_back(tag);
    collectionView->reloadSections({toSection});
    setTitleHidden(from, true);
    const kit::IndexPath landing{toSection, int(target.size()) - 1};
    setTitleHidden(landing, true);
    animationLabel->setFrame(start);
    animationLabel->setText(tag ? tag->tagName : "");
    collectionView->addSubview(animationLabel);
    const kit::Point end = slotFrame(landing).center();
    // The strong capture keeps the view alive until the flight has ended and the lists are
    // settled.
    auto self = std::static_pointer_cast<ColumnView>(shared_from_this());
    kit::View::animate(
        kFlightSeconds, [self, end] { self->animationLabel->setCenter(end); },
        [self, tag, toSection](bool) {
            self->lastIsHidden = false;
            self->animationLabel->removeFromSuperview();
            // The channel leaves the section it came from wherever it is now,
            // so a list changed during the flight loses no other channel.
            removeFrom(toSection == 0 ? self->optionalArray : *self->selectedArray, tag);
            self->collectionView->deleteItems({});
        });
}

void ColumnView::deleteItemWithIndexPath(const kit::IndexPath& ip) {
    if (ip.section != 0 || ip.row < 0 || std::size_t(ip.row) >= selectedArray->size()) return;
    // Held as a copy of the pointer, because the erase below removes the array slot it came from.
    const NewsTagPtr tag = (*selectedArray)[std::size_t(ip.row)];
    if (!tag || !tag->canModify) return;
    std::weak_ptr<ColumnView> weak = std::static_pointer_cast<ColumnView>(shared_from_this());
    collectionView->performBatchUpdates(
        [this, tag, ip] {
            // A deleted channel goes to the front of the optional ones, while a tapped one is
            // appended by fly.
            optionalArray.insert(optionalArray.begin(), tag);
            selectedArray->erase(selectedArray->begin() + ip.row);
        },
        [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            self->renumberSubscribed();
            self->collectionView->reloadData();
        });
}

// Cells keep an index path of their own, which goes stale when a channel before them is moved or
// removed. Only visible cells need this; the others get theirs from configCell when they are next
// shown.
void ColumnView::renumberSubscribed() {
    for (const kit::IndexPath& visible : collectionView->indexPathsForVisibleItems()) {
        if (visible.section != 0) continue;
        auto cell = std::dynamic_pointer_cast<CoclumnCollectionViewCell>(collectionView->cellForItem(visible));
        if (cell) cell->setIndexPath(visible);
    }
}

bool ColumnView::dashShown() const {
    if (!dashLayer) return false;
    const auto& layers = collectionView->layer().sublayers();
    return std::find(layers.begin(), layers.end(), dashLayer) != layers.end();
}

// Centres the dashed outline on a slot. The size counts only on the first call, when the layer is
// made; later calls keep it and just move the layer. A 63 by 27 outline centred at (100, 50) gets
// its origin at (68.5, 36.5).
void ColumnView::setDashLayerWithcenter(kit::Point center, kit::Size size) {
    if (!dashLayer) {
        dashLayer = std::make_shared<kit::Layer>();
        dashLayer->kind = "shape";
        dashLayer->name = "dashLayer";
        dashLayer->cornerRadius = 4;
        dashLayer->properties = kit::Value{{"strokeColor", "#E6E6E6"},
                                           {"fillColor", "none"},
                                           {"lineWidth", 1},
                                           {"lineCap", "square"},
                                           {"lineDashPattern", kit::Value::array({4, 2})}};
        dashLayer->frame = {0, 0, size.width, size.height};
    }
    dashLayer->frame = {center.x - dashLayer->frame.width / 2, center.y - dashLayer->frame.height / 2,
                        dashLayer->frame.width, dashLayer->frame.height};
    if (!dashShown()) collectionView->layer().addSublayer(dashLayer);
}

void ColumnView::hideDashLayer() {
    if (dashShown()) collectionView->layer().removeSublayer(dashLayer);
}

// Handles one pan event of a drag: the cell follows the finger, and when its centre comes within
// kSlotReach of another slot on both axes, the channel moves there in the array and the grid. At
// most one move is made per event.
void ColumnView::sortItem(kit::PanGestureRecognizer& pan) {
    if (LoginGate::checkLoginToRegisterPageView(*this)) return;
    auto cell = std::dynamic_pointer_cast<kit::CollectionViewCell>(pan.viewPtr());
    if (!cell) return;
    auto found = collectionView->indexPathForCell(*cell);
    if (!found) return;
    kit::IndexPath ip = *found;
    if (pan.state() == kit::GestureRecognizer::State::Began) {
        setDashLayerWithcenter(cell->center(), cell->frame().size());
        // The slots are recorded once, when the drag begins, and stay valid through it: the cells
        // are all one size, so reordering changes which channel sits in a slot but not where the
        // slot is.
        cellAttributesArray.clear();
        for (int row = 0; row < int(selectedArray->size()); ++row) {
            if (auto a = collectionView->layoutAttributesForItem({0, row})) cellAttributesArray.push_back(*a);
        }
    }
    cell->setCenter(cell->center() + pan.translationInView(collectionView.get()));
    // Reset so that the next event reports only the movement since this one; otherwise earlier
    // movement would be added again.
    pan.setTranslation({0, 0}, collectionView.get());
    bool moved = false;
    for (const kit::LayoutAttributes& slot : cellAttributesArray) {
        const kit::Point c = slot.frame.center();
        const int row = slot.indexPath.row;
        if (std::fabs(cell->center().x - c.x) > kSlotReach || std::fabs(cell->center().y - c.y) > kSlotReach) continue;
        if (row == ip.row || std::size_t(row) >= selectedArray->size()) continue;
        // A slot held by a channel that cannot be modified is no target for the drag.
        if (!(*selectedArray)[std::size_t(row)] || !(*selectedArray)[std::size_t(row)]->canModify) continue;
        NewsTagPtr dragged = (*selectedArray)[std::size_t(ip.row)];
        // The row is the final position, counted after the erase. With A B C D, dragging row 1 to
        // row 3 gives A C D, then A C D B; dragging row 3 to row 1 gives A D B C.
        selectedArray->erase(selectedArray->begin() + ip.row);
        selectedArray->insert(selectedArray->begin() + row, dragged);
        const kit::Point keepCentre = cell->center();
        collectionView->moveItem(ip, {0, row});
        collectionView->layoutIfNeeded();
        // The finger still holds the channel: it stays under it.
        cell->setCenter(keepCentre);
        renumberSubscribed();
        setDashLayerWithcenter(c, cell->frame().size());
        // The dragged cell now lives at the new row, and the code after the loop has to look it up
        // there.
        ip = {0, row};
        moved = true;
        break;
    }
    if (pan.state() == kit::GestureRecognizer::State::Ended || pan.state() == kit::GestureRecognizer::State::Cancelled) {
        hideDashLayer();
        // Let go between slots, the cell returns to the centre of the slot it currently owns.
        if (!moved) {
            if (auto a = collectionView->layoutAttributesForItem(ip)) cell->setCenter(a->frame.center());
        }
    }
}

}  // namespace client
