#pragma once
// The tag cell of the board grids and the composer's tag list: a label
// filling the cell and a square touch area at its right end.  The user of
// the cell supplies its delete button, if any.

#include <memory>

#include "kit/ui/Button.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/IndexPath.h"
#include "kit/ui/Label.h"

namespace client {

class CoclumnCollectionViewCell : public kit::CollectionViewCell {
public:
    CoclumnCollectionViewCell();
    std::string_view className() const override { return "CoclumnCollectionViewCell"; }
    void layoutSubviews() override;

    std::shared_ptr<kit::Label> contentLabel;
    std::shared_ptr<kit::Button> deleteButton;
    std::shared_ptr<kit::View> focusView;
    kit::IndexPath indexPath;

private:
    void confingSubViews();
};

}  // namespace client
