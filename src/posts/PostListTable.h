#pragma once
// What the forum's post lists share: the grouped table with their separator
// and background colours, and the paging controls (a refresh header that
// starts at once, so the first load begins as soon as the list exists, and
// a load-more footer that starts 300 points before the end), the empty and
// failed states over the table, and the playing mark of a row's clip.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/TableView.h"
#include "src/posts/DiscussCell.h"
#include "src/ui/NoDataView.h"
#include "src/ui/TugloadBackNormalFooter.h"
#include "src/ui/TugloadFrameHeader.h"

namespace client {

class PostListTable {
public:
    static constexpr double kEarlyLoadDistance = 300;

    // A grouped table at the bounds, not editing, with an empty footer view.
    static std::shared_ptr<kit::TableView> make(const kit::Rect& bounds,
                                                const std::shared_ptr<kit::TableViewDataSource>& source,
                                                const std::shared_ptr<kit::TableViewDelegate>& delegate);

    template <class T>
    static void attachPaging(kit::TableView& table, const std::shared_ptr<T>& list, void (T::*refresh)(),
                             void (T::*more)(), const std::string& listKey,
                             std::shared_ptr<TugloadFrameHeader>& header, std::shared_ptr<TugloadBackFooter>& footer) {
        header = TugloadHeader::headerWithRefreshingTarget<TugloadFrameHeader>(list, refresh, listKey);
        table.setRefreshHeader(header);
        auto normal = TugloadFooter::footerWithRefreshingTarget<TugloadBackNormalFooter>(list, more);
        normal->setNormalRefreshOffY(kEarlyLoadDistance);
        table.setRefreshFooter(normal);
        footer = std::move(normal);
        header->beginRefreshing();
    }

    // The list's state view, made over the table with the default empty
    // text.  Its one tap calls reload (which should hold its list weakly)
    // while `tap` is enabled: the list enables it for the failed state only.
    static std::shared_ptr<NoDataView> makeStateView(const kit::Rect& frame, const std::shared_ptr<kit::TableView>& table,
                                                     std::function<void()> reload,
                                                     std::shared_ptr<kit::TapGestureRecognizer>& tap);
    // An empty state with its own text and no refresh label.
    static void showEmpty(NoDataView& view, const std::string& text);
    // The failed state: "当前网络不可用，请检查" with "点击刷新".
    static void showFailed(NoDataView& view);

    // The row's bubble is tagged with its section; it animates while the
    // clip plays and it is the bubble that started last, and stops once no
    // clip plays.
    static void syncVoice(DiscussCell& cell, int section, std::int64_t playingSection);
};

}  // namespace client
