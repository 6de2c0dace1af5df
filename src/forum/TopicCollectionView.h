#pragma once
// A hot strip of the community home: the hot topics (type 1) above the
// recommended posts, or the hot boards (type 2) above the latest posts.  It
// shows at most five tiles from its list, and on the topics strip the live
// entrance first while the live switch is on.  It starts from the list
// cached in the community store, only displays and reports taps; its owner
// fetches the lists, stores them, gives `moreBtn` its action and decides
// what a tap opens.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "src/forum/TopicCollectDelegate.h"
#include "src/ui/ZanButton.h"

namespace client {

class TopicCollectionView : public kit::View, public kit::CollectionViewDataSource, public kit::CollectionViewDelegate {
public:
    static constexpr std::int64_t kHotTopics = 1;
    static constexpr std::int64_t kHotPlates = 2;
    static constexpr std::size_t kMostTiles = 5;

    static std::shared_ptr<TopicCollectionView> initWithFrame(const kit::Rect& frame, std::int64_t hotType);
    TopicCollectionView(const kit::Rect& frame, std::int64_t hotType);
    std::string_view className() const override { return "TopicCollectionView"; }

    std::shared_ptr<kit::CollectionView> collection;
    // The text-and-arrow link at the top right; the owner gives it its action.
    std::shared_ptr<ZanButton> moreBtn;
    // The tiles' entries as the reply or the cache holds them; the owner
    // replaces it whole, then calls reloadData.
    kit::Value dataSource;
    std::weak_ptr<TopicCollectDelegate> delegate;
    // Optional, supplied by the owner.
    std::shared_ptr<kit::Button> reloadBtn;
    std::shared_ptr<kit::Label> hotLabel;
    // Optional, supplied by the owner.
    std::shared_ptr<kit::ActivityIndicator> activityView;
    const std::int64_t topicType;

    // The list under the key in the community store (dictionaries only), or null.
    static kit::Value getHotDataWithKey(const std::string& key);
    void reloadData();
    void showActivity();
    void setNoNetwork();

    // What a reported item stands for, as the tiles showed it: the live
    // entrance, or the index of its entry in dataSource; nothing for an item
    // outside the tiles, so a tap never reads past the list.
    bool isLiveItem(std::int64_t item) const { return liveShown_ && topicType == kHotTopics && item == 0; }
    std::optional<std::size_t> entryIndex(std::int64_t item) const;

    int numberOfItems(kit::CollectionView& view, int section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView& view, const kit::IndexPath& ip) override;
    std::optional<kit::Size> sizeForItem(kit::CollectionView& view, const kit::IndexPath& ip) override;
    void didSelectItem(kit::CollectionView& view, const kit::IndexPath& ip) override;

private:
    void build();
    std::size_t entryCount() const;
    // The live switch as the tiles were last counted, so that the tiles, their
    // sizes and the items reported agree until the next reload.
    bool liveShown_ = false;
};

}  // namespace client
