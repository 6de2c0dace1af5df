/*
 * Sets up a list's table and state view and later switches what they show, keeping no state of its
 * own. showEmpty and showFailed change the view that makeStateView returns, but neither touches
 * the tap, so the list must enable or disable it itself. syncVoice reads the shared player when
 * called, so a row has to be synced again after playback changes.
 */
#include "src/posts/PostListTable.h"

#include <utility>

#include "kit/ui/Color.h"
#include "src/media/ZHRecordTool.h"

namespace client {

std::shared_ptr<kit::TableView> PostListTable::make(const kit::Rect& bounds,
                                                    const std::shared_ptr<kit::TableViewDataSource>& source,
                                                    const std::shared_ptr<kit::TableViewDelegate>& delegate) {
    auto table = std::make_shared<kit::TableView>(bounds, kit::TableView::Style::Grouped);
    table->autoresizingMask = kit::Autoresize::FlexibleHeight;
    table->setDataSource(source);
    table->setDelegate(delegate);
    table->setEditing(false);
    table->separatorColor = kit::Color::rgb(230, 230, 230);
    table->backgroundColor = kit::Color::rgb(245, 245, 245);
    table->setTableFooterView(std::make_shared<kit::View>());
    return table;
}

std::shared_ptr<NoDataView> PostListTable::makeStateView(const kit::Rect& frame,
                                                         const std::shared_ptr<kit::TableView>& table,
                                                         std::function<void()> reload,
                                                         std::shared_ptr<kit::TapGestureRecognizer>& tap) {
    auto view = NoDataView::initWithFrame(frame, table, "暂时还没有数据噢～");
    tap = std::make_shared<kit::TapGestureRecognizer>();
    tap->addTarget(view, [reload = std::move(reload)](kit::GestureRecognizer&) { reload(); });
    view->addGestureRecognizer(tap);
    return view;
}

void PostListTable::showEmpty(NoDataView& view, const std::string& text) {
    view.setTextString(text);
    view.showNodataView();
    if (view.freshLabel) view.freshLabel->hidden = true;
}

void PostListTable::showFailed(NoDataView& view) {
    view.setTextString("当前网络不可用，请检查");
    view.clickToRefresh();
    // Shown again here because showEmpty may have hidden it on the same view.
    view.freshLabel->hidden = false;
}

void PostListTable::syncVoice(DiscussCell& cell, int section, std::int64_t playingSection) {
    if (!cell.playView) return;
    cell.playView->tag = section;
    auto player = ZHRecordTool::shareZHRecordTool();
    // Both tests are needed: playingSection may still name the last clip after it ended, and then
    // the second branch stops the bubble. While section 4 plays, the row of section 4 animates.
    if (player->isPlaying && section == playingSection) {
        cell.playView->startAnimating();
    } else if (!player->isPlaying) {
        cell.playView->stopAnimating();
    }
}

}  // namespace client
