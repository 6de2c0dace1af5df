#pragma once
// The tag cell of the channel and board pickers: a bordered name, a small
// delete button at its top-right corner, an optional selection mark on the
// left and a square touch area at the right end.  In section 0 a fixed record
// (its "canModify" false) is drawn in light grey.

#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Button.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/IndexPath.h"
#include "kit/ui/Label.h"
#include "src/ui/DeleteDelegate.h"

namespace client {

class CoclumnCollectionViewCell : public kit::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "CoclumnCollectionViewCell";

    // What a cell shows of one record.
    struct Tag {
        std::string tagName;
        bool canModify = true;
    };

    CoclumnCollectionViewCell();
    std::string_view className() const override { return "CoclumnCollectionViewCell"; }

    std::shared_ptr<kit::Label> contentLabel;
    std::shared_ptr<kit::Button> deleteButton;
    // The selection mark, made on first use.
    std::shared_ptr<kit::ImageView> selectView;
    // Takes touches at the right end of the cell; its user gives it a picture.
    std::shared_ptr<kit::ImageView> focusView;

    const kit::IndexPath& indexPath() const { return indexPath_; }
    void setIndexPath(const kit::IndexPath& ip) { indexPath_ = ip; }
    void setDeleteDelegate(std::weak_ptr<DeleteDelegate> d) { deleteDelegate_ = std::move(d); }

    // Shows the record at the index path's row; a row past the end shows nothing.
    void configCell(const std::vector<Tag>& tags, const kit::IndexPath& ip);
    // Shows the mark of a board group: 0 topics, 1 car series, any other areas.
    void selectCellWithType(int type);
    void unselectCell();

    void layoutSubviews() override;

private:
    void deleteTapped();

    kit::IndexPath indexPath_;
    std::weak_ptr<DeleteDelegate> deleteDelegate_;
    bool marked_ = false;
};

}  // namespace client
