#include "src/ui/CoclumnCollectionViewCell.h"

namespace client {

CoclumnCollectionViewCell::CoclumnCollectionViewCell() {
    contentView()->backgroundColor = kit::Color::clear();
    confingSubViews();
}

void CoclumnCollectionViewCell::confingSubViews() {
    contentLabel = std::make_shared<kit::Label>();
    contentLabel->textAlignment = kit::TextAlignment::Center;
    contentLabel->font = kit::Font::system(13);
    contentLabel->numberOfLines = 1;
    contentLabel->backgroundColor = kit::Color::white();
    contentLabel->adjustsFontSizeToFitWidth = true;
    contentLabel->minimumScaleFactor = 0.1;
    contentView()->addSubview(contentLabel);
    focusView = std::make_shared<kit::View>();
    contentView()->addSubview(focusView);
}

void CoclumnCollectionViewCell::layoutSubviews() {
    kit::CollectionViewCell::layoutSubviews();
    const kit::Rect b = contentView()->bounds();
    contentLabel->setFrame(b);
    focusView->setFrame({b.width - b.height + 4, 0, b.height - 4, b.height - 4});
}

}  // namespace client
