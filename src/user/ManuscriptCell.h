#pragma once
// A row of a user's submissions: the title, the time and the review state
// as a picture, with a second picture for featured ones.

#include <memory>
#include <string>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"
#include "src/posts/ManuscriptItem.h"

namespace client {

class ManuscriptCell : public kit::TableViewCell {
public:
    explicit ManuscriptCell(std::string reuseIdentifier = "");
    std::string_view className() const override { return "ManuscriptCell"; }

    std::shared_ptr<kit::Label> qTitleLab;
    std::shared_ptr<kit::Label> qTimeLab;
    std::shared_ptr<kit::ImageView> qStateImg;
    std::shared_ptr<kit::ImageView> qLookImg;

    // A state outside 1, 2, 0 and -1 leaves the pictures and selection as they were.
    void reloadData(const ManuscriptItem& item);
};

}  // namespace client
