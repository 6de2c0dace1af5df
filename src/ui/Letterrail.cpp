#include "src/ui/Letterrail.h"

#include <algorithm>
#include <utility>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Font.h"
#include "src/ui/ColorExtensions.h"

namespace client {

namespace {
constexpr double kOverlaySide = 90;
constexpr double kStripInset = 35;
constexpr double kStripWidth = 45;
constexpr double kStripOverhang = 100;
}  // namespace

Letterrail::Letterrail(const kit::Rect& frame) : kit::View(frame) {
    tableView = std::make_shared<kit::TableView>(bounds(), kit::TableView::Style::Plain);
    tableView->separatorColor = colorWithHexString("#e6e6e6", 1);
    addSubview(tableView);

    // Until it is laid out the strip reaches past the right edge and below the bottom.
    tableViewIndex = std::make_shared<LetterrailIndex>(
        kit::Rect{tableView->frame().width - kStripInset, 0, kStripWidth, frame.height + kStripOverhang});
    addSubview(tableViewIndex);

    flotageLabel = std::make_shared<kit::Label>(kit::Rect{(bounds().width - kOverlaySide) / 2,
                                                          (bounds().height - kOverlaySide) / 2, kOverlaySide,
                                                          kOverlaySide});
    flotageLabel->backgroundColor = kit::Color::rgb(18, 29, 45, 0.9);
    flotageLabel->layer().cornerRadius = kOverlaySide / 2;
    flotageLabel->setClipsToBounds(true);
    flotageLabel->textAlignment = kit::TextAlignment::Center;
    flotageLabel->textColor = kit::Color::white();
    flotageLabel->font = kit::Font::system(28);
    flotageLabel->alpha = 0;
    // While shown it takes the touches that land on it.
    flotageLabel->userInteractionEnabled = true;
    addSubview(flotageLabel);
}

Letterrail::~Letterrail() {
    if (pendingHide_) kit::RunLoop::main().cancel(pendingHide_);
}

void Letterrail::setDelegate(std::weak_ptr<LetterrailDelegate> delegate) {
    delegate_ = delegate;
    auto d = delegate.lock();
    tableView->setDelegate(std::weak_ptr<kit::TableViewDelegate>(d));
    tableView->setDataSource(std::weak_ptr<kit::TableViewDataSource>(d));
    refreshIndex();
}

void Letterrail::reloadData() {
    tableView->reloadData();
    refreshIndex();
}

void Letterrail::placeIndex(std::function<void(LetterrailIndex&)> place) {
    placeIndex_ = std::move(place);
    if (placeIndex_) placeIndex_(*tableViewIndex);
}

void Letterrail::refreshIndex() {
    auto d = delegate_.lock();
    tableViewIndex->indexes = d ? d->sectionIndexTitlesForABELTableView(*this) : std::vector<std::string>{};
    tableViewIndex->reloadLayout(tableView->contentInset());
    if (placeIndex_) placeIndex_(*tableViewIndex);
    std::shared_ptr<LetterrailIndexDelegate> self = std::static_pointer_cast<Letterrail>(shared_from_this());
    tableViewIndex->setTableViewIndexDelegate(self);
}

std::vector<std::string> Letterrail::tableViewIndexTitle(LetterrailIndex&) {
    auto d = delegate_.lock();
    return d ? d->sectionIndexTitlesForABELTableView(*this) : std::vector<std::string>{};
}

void Letterrail::tableViewIndexTouchesBegan(LetterrailIndex&) {
    // A hide left over from an earlier touch must not fade the overlay
    // while this finger is still down.
    if (pendingHide_) kit::RunLoop::main().cancel(pendingHide_);
    pendingHide_ = 0;
    flotageLabel->alpha = 1;
    kit::NotificationCenter::defaultCenter().post(kIndexScrollNotification);
    if (auto d = delegate_.lock()) d->scrollerDisable();
}

void Letterrail::tableViewIndexDidSelectSection(LetterrailIndex&, int section, const std::string& title) {
    if (section < 0) return;
    if (auto d = delegate_.lock()) {
        const int count = d->numberOfSections(*tableView);
        for (int i = 0; i < count; ++i) {
            if (d->titleString(i) == title) {
                scrollToSection(i);
                break;
            }
        }
    }
    flotageLabel->setText(title);
}

void Letterrail::scrollToSection(int section) {
    auto& table = *tableView;
    table.layoutIfNeeded();
    // A section the table does not have (its data changed without a reload) is left alone.
    if (section >= table.numberOfSections()) return;
    // The first row goes to the top of what shows: below the top inset and
    // below its own header, which stays pinned over the rows.  A section
    // without rows brings its header there.
    const double y = std::clamp(table.rectForSection(section).y - table.contentInset().top,
                                table.minimumContentOffset().y, table.maximumContentOffset().y);
    table.setContentOffset({table.contentOffset().x, y});
}

void Letterrail::tableViewIndexTouchesEnd(LetterrailIndex&) {
    if (pendingHide_) kit::RunLoop::main().cancel(pendingHide_);
    std::weak_ptr<Letterrail> weak = std::static_pointer_cast<Letterrail>(shared_from_this());
    pendingHide_ = kit::RunLoop::main().schedule(kOverlayDelay, [weak] {
        if (auto self = weak.lock()) {
            self->pendingHide_ = 0;
            self->hideFlotage();
        }
    });
    if (auto d = delegate_.lock()) d->scrollerEnabled();
}

void Letterrail::hideFlotage() {
    auto overlay = flotageLabel;
    kit::View::animate(kOverlayFade, [overlay] { overlay->alpha = 0; });
}

}  // namespace client
