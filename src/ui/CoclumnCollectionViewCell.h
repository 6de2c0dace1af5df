#pragma once
// The tag cell of the channel and board pickers: a bordered name and a small
// delete button at its top-right corner.  In section 0 a fixed record (its
// "canModify" false) is drawn in light grey.

#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Button.h"
#include "kit/ui/CollectionViewCell.h"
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

    const kit::IndexPath& indexPath() const { return indexPath_; }
    void setIndexPath(const kit::IndexPath& ip) { indexPath_ = ip; }
    void setDeleteDelegate(std::weak_ptr<DeleteDelegate> d) { deleteDelegate_ = std::move(d); }

    // Shows the record at the index path's row; a row past the end shows nothing.
    void configCell(const std::vector<Tag>& tags, const kit::IndexPath& ip);

    void layoutSubviews() override;

private:
    void deleteTapped();

    kit::IndexPath indexPath_;
    std::weak_ptr<DeleteDelegate> deleteDelegate_;
};

}  // namespace client
