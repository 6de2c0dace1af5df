/*
 * Slides the series table between a place 60 points from the left edge and one beyond the right
 * edge. buildPanel has to run first: it creates the table and stores the top, height and centre
 * from which both frames and the drag are worked out. After that a drag or the "HideView"
 * notification ends in showCar or hideCar, which animate the frame and switch the hidden flag.
 */
#include "src/cars/CarSeriesPanel.h"

#include <cmath>

#include "kit/foundation/Screen.h"

namespace client {

namespace {

constexpr double kShownX = 60;

double screenWidth() { return kit::Screen::main().width; }

}  // namespace

kit::Rect CarSeriesPanel::shownFrame() const { return {kShownX, top_, screenWidth() - kShownX, height_}; }

kit::Rect CarSeriesPanel::hiddenFrame() const {
    const double w = screenWidth();
    // The 10 points past the edge leave room for the shadow around the panel.
    return {w + 10, top_, w - kShownX, height_};
}

void CarSeriesPanel::buildPanel(kit::View& parent, double top, double height,
                                const std::shared_ptr<CarSeriesPanel>& self) {
    top_ = top;
    height_ = height;
    const double w = screenWidth();
    // The centre of shownFrame: 60 + (w - 60) / 2 equals w / 2 + 30, which is 217.5 on a 375-point
    // screen. It must change together with kShownX.
    rightCenter = w / 2 + 30;
    buildSeriesTable(hiddenFrame(), {0, 0, w - kShownX, height}, self);
    rightTableView->hidden = true;
    rightTableView->sectionFooterHeight = 0;
    rightTableView->layer().shadowColor = kit::Color::lightGray();
    rightTableView->layer().shadowOffset = {0, 0};
    rightTableView->layer().shadowOpacity = 1;
    rightTableView->layer().shadowRadius = 5;
    // The shadow lies outside the table's bounds, so clipping would cut it off.
    rightTableView->setClipsToBounds(false);
    rightTableView->backgroundColor = kit::Color::white();

    // Both handlers hold the panel weakly. The panel owns the table and the table its recognizer,
    // so a strong capture would form a cycle.
    std::weak_ptr<CarSeriesPanel> weak = self;
    auto pan = std::make_shared<kit::PanGestureRecognizer>();
    pan->addTarget(self, [weak](kit::GestureRecognizer& g) {
        if (auto panel = weak.lock()) panel->panGestuan(static_cast<kit::PanGestureRecognizer&>(g));
    });
    pan->delegate = std::static_pointer_cast<kit::GestureRecognizerDelegate>(self);
    rightTableView->addGestureRecognizer(pan);
    parent.addSubview(rightTableView);

    hideViewObserver_ = kit::NotificationCenter::defaultCenter().addObserver("HideView", [weak](const kit::Notification&) {
        if (auto panel = weak.lock()) panel->hideCar();
    });
}

void CarSeriesPanel::showCar() {
    if (!rightTableView) return;
    rightTableView->hidden = false;
    // The animation captures the table itself, not the panel, so it stays valid if the panel goes
    // away first.
    auto table = rightTableView;
    const kit::Rect to = shownFrame();
    kit::View::animate(0.3, [table, to] { table->setFrame(to); });
}

void CarSeriesPanel::hideCar() {
    if (!rightTableView) return;
    auto table = rightTableView;
    const kit::Rect to = hiddenFrame();
    const double w = screenWidth();
    kit::View::animate(
        0.3, [table, to] { table->setFrame(to); },
        [weakTable = std::weak_ptr<kit::TableView>(table), w](bool) {
            // A panel shown again meanwhile stays.
            auto t = weakTable.lock();
            // The hidden x is w + 10 and the shown x is 60, so comparing with w tells which of the
            // two frames was set last.
            if (t && t->frame().x >= w) t->hidden = true;
        });
}

void CarSeriesPanel::panGestuan(kit::PanGestureRecognizer& pan) {
    const double dx = pan.translationInView().x;
    const double centerX = rightTableView->center().x;
    // The panel doesn't follow the finger left of its shown place. With rightCenter 217.5, a
    // centre of 220 and a dx of -5 give 215, so it settles at the shown frame instead.
    if (rightCenter > centerX + dx) {
        showCar();
    } else {
        rightTableView->setCenter({centerX + dx, rightTableView->center().y});
    }
    // Zeroing the translation makes the next dx the step since this call; otherwise earlier
    // movement would be added to the centre again.
    pan.setTranslation({0, 0});
    if (pan.state() == kit::GestureRecognizer::State::Ended) {
        if (rightCenter + kHideDistance <= rightTableView->center().x + dx) hideCar();
        else showCar();
    }
}

// Recognizers other than pans pass. A pan of (6, -10) is refused and left to the table's own
// scrolling, and so is an exact diagonal, because the comparison is strict.
bool CarSeriesPanel::shouldBegin(kit::GestureRecognizer& recognizer) {
    auto* pan = dynamic_cast<kit::PanGestureRecognizer*>(&recognizer);
    if (!pan) return true;
    const kit::Point t = pan->translationInView();
    return std::abs(t.x) > std::abs(t.y);
}

}  // namespace client
