#include "src/ui/UserImageView.h"

namespace client {

UserImageView::UserImageView(const kit::Rect& frame) : kit::View(frame) {
    const double w = frame.width;
    const double h = frame.height;
    headImageView = std::make_shared<kit::ImageView>(bounds());
    headImageView->layer().cornerRadius = double(float(h) / 2.0f);
    headImageView->setClipsToBounds(true);
    addSubview(headImageView);

    // The badge overlaps the corner and stands 4 points out; this view does not clip.
    idImageView = std::make_shared<kit::ImageView>(kit::Rect(w - 12, h - 12, 16, 16));
    addSubview(idImageView);
}

}  // namespace client
