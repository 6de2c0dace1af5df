#pragma once
// The grid of pictures picked for a post, a reply or an upload: four square
// thumbnails a row, each with a delete mark, and an add button in the slot
// after the last one until the limit is reached.  The host picks pictures
// when asked, appends them to dataArray and reloads the collection.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Image.h"
#include "src/media/AddImageDelegate.h"

namespace client {

class DistributeCollectionView : public kit::View,
                                 public kit::CollectionViewDataSource,
                                 public kit::CollectionViewDelegate {
public:
    // Builds the grid; make it through this so the collection can reach it.
    static std::shared_ptr<DistributeCollectionView> make(const kit::Rect& frame);
    std::string_view className() const override { return "DistributeCollectionView"; }

    // The thumbnail side for the main screen: (width - 62) / 4.
    static double itemSide();

    const std::shared_ptr<kit::CollectionView>& collection() const { return collection_; }
    std::vector<kit::ImagePtr> dataArray;
    std::int64_t MaxImageCount = 8;
    std::weak_ptr<AddImageDelegate> delegate;

    // The add button's action.
    void chooseImage();
    // A delete mark's action: its tag minus 100 is the picture's index.
    void deleteCell(const kit::Button& mark);
    // Shows the add button in slot n, or hides it at the limit.
    void setAddBtnFrame();
    const std::shared_ptr<kit::Button>& addButton() const { return addBtn_; }
    // Uploads one of the pictures as JPEG, its cell showing the progress and
    // hiding it once stored; `done` hears whether it was stored and where.
    void uploadPicture(const kit::ImagePtr& picture, std::function<void(bool stored, const std::string& address)> done);

    int numberOfItems(kit::CollectionView&, int section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView&, const kit::IndexPath&) override;

private:
    explicit DistributeCollectionView(const kit::Rect& frame);
    void build();

    std::shared_ptr<kit::CollectionView> collection_;
    std::shared_ptr<kit::Button> addBtn_;
};

}  // namespace client
