/*
 * Turns the scroll view's offset into refresh states and holds the header open while loading.
 * Offset changes move it between Idle and Pulling under the finger, and letting go while Pulling
 * begins the refresh. setState() then animates the top inset open, runs the callback once that is
 * done, and on the return to Idle stores the time and takes the inset back.
 */
#include "src/ui/TugloadHeader.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/CollectionView.h"

namespace client {

std::string TugloadHeader::lastUpdatedTimeKeyFor(const std::string& listKey) {
    return std::string(kLastUpdatedTimeKey) + listKey;
}

void TugloadHeader::prepare() {
    TugloadComponent::prepare();
    // The bare key serves until setLastUpdatedTimeKey() gives the list its own.
    lastUpdatedTimeKey_ = kLastUpdatedTimeKey;
    kit::Rect f = frame();
    setFrame({f.x, f.y, f.width, 44});
}

std::optional<kit::Date> TugloadHeader::lastUpdatedTime() const {
    const kit::Value& stored = kit::UserDefaults::standard().get(lastUpdatedTimeKey_);
    if (!stored.isDate()) return std::nullopt;
    return stored.date();
}

void TugloadHeader::placeSubviews() {
    TugloadComponent::placeSubviews();
    kit::Rect f = frame();
    // A height of 44 with nothing ignored gives y -44. Each layout works this out again, so a
    // header made taller by its pictures moves up to match.
    setFrame({f.x, -(f.height + ignoredScrollViewContentInsetTop), f.width, f.height});
}

void TugloadHeader::scrollViewContentOffsetDidChange() {
    // While refreshing, the inset includes the header's own height; recording it as the original
    // would count that height twice at the next opening.
    if (state() == Refreshing) return;
    auto scroll = scrollView();
    if (!scroll) return;
    setScrollViewOriginalInset(scroll->contentInset());
    double top = scrollViewOriginalInset().top;
    double y = scroll->contentOffset().y;
    if (y > -top) return;  // not pulled
    double height = frame().height;
    // With a top inset of 64 and a height of 44, an offset of -86 gives 0.5, and Pulling starts
    // below -108.
    double percent = height > 0 ? (-top - y) / height : 1;
    if (scroll->isDragging()) {
        setPullingPercent(percent);
        if (state() == Idle && y < -top - height) {
            setState(Pulling);
        } else if (state() == Pulling && y >= -top - height) {
            setState(Idle);
        }
    } else if (state() == Pulling) {
        // The release shows up as the first offset change that arrives with no finger dragging.
        beginRefreshing();
    } else if (percent < 1) {
        setPullingPercent(percent);
    }
}

void TugloadHeader::setState(int state) {
    int old = this->state();
    if (state == old) return;
    // The state is stored before the animations start, so offset changes made while opening meet
    // Refreshing and are ignored.
    TugloadComponent::setState(state);
    auto scroll = scrollView();
    if (!scroll) return;
    std::weak_ptr<View> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<TugloadHeader>(weak.lock()); };
    if (state == Refreshing) {
        kit::View::animate(0.5, [self] {
            auto header = self();
            auto scroll = header ? header->scrollView() : nullptr;
            if (!scroll) return;
            // A top inset of 64 and a height of 44 open to 108, with the content moved to -108.
            double open = header->scrollViewOriginalInset().top + header->frame().height;
            kit::EdgeInsets inset = scroll->contentInset();
            inset.top = open;
            scroll->setContentInset(inset);
            scroll->setContentOffset({scroll->contentOffset().x, -open});
        }, [self](bool) {
            if (auto header = self()) header->executeRefreshingCallback();
        });
    } else if (state == Idle && old == Refreshing) {
        auto& defaults = kit::UserDefaults::standard();
        defaults.set(lastUpdatedTimeKey_, kit::Date{kit::Clock::now()});
        defaults.synchronize();
        kit::View::animate(0.2, [self] {
            auto header = self();
            auto scroll = header ? header->scrollView() : nullptr;
            if (!scroll) return;
            kit::EdgeInsets inset = scroll->contentInset();
            // Subtracts the height instead of restoring the recorded inset, so changes made to the
            // inset during the refresh survive: 108 goes back to 64, but 128 to 84. The height
            // must still be the one added on opening.
            inset.top -= header->frame().height;
            scroll->setContentInset(inset);
            // The content follows the inset back up unless a finger holds it.
            kit::Point o = scroll->contentOffset();
            if (!scroll->isDragging() && o.y < -inset.top) scroll->setContentOffset({o.x, -inset.top});
            if (header->automaticallyChangeAlpha()) header->alpha = 0;
        }, [self](bool) {
            if (auto header = self()) header->setPullingPercent(0);
        });
    }
}

void TugloadHeader::endRefreshing() {
    if (!std::dynamic_pointer_cast<kit::CollectionView>(scrollView())) {
        setState(Idle);
        return;
    }
    auto header = std::static_pointer_cast<TugloadHeader>(shared_from_this());
    // The state stays Refreshing during the wait, and the captured pointer keeps the header alive
    // until it ends.
    kit::RunLoop::main().schedule(0.1, [header] { header->setState(Idle); });
}

}  // namespace client
