/*
 * Sets up load-more footers, hiding them while the list is empty and delaying the no-more-data
 * state under a collection view.
 */
#include "src/ui/TugloadFooter.h"

#include "kit/foundation/RunLoop.h"
#include "kit/ui/CollectionView.h"

namespace client {

void TugloadFooter::prepare() {
    TugloadComponent::prepare();
    kit::Rect f = frame();
    setFrame({f.x, f.y, f.width, 34});
    automaticallyHidden_ = true;
}

void TugloadFooter::didAttach(kit::ScrollView& scroll) {
    // Held weakly, because a hook kept by the scroll view must not keep its own footer alive.
    std::weak_ptr<View> weak = weak_from_this();
    scroll.setReloadHook([weak](int totalRows) {
        auto self = std::static_pointer_cast<TugloadFooter>(weak.lock());
        // With automatic hiding off, hidden keeps whatever value it was given.
        if (self && self->automaticallyHidden_) self->hidden = totalRows == 0;
    });
}

void TugloadFooter::noticeNoMoreData() {
    if (!std::dynamic_pointer_cast<kit::CollectionView>(scrollView())) {
        endRefreshingWithNoMoreData();
        return;
    }
    auto self = std::static_pointer_cast<TugloadFooter>(shared_from_this());
    kit::RunLoop::main().schedule(0.1, [self] { self->endRefreshingWithNoMoreData(); });
}

}  // namespace client
