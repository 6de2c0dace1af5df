/*
 * Labels are made on first use, kept in labelArray and refilled when the cell is reused, so a
 * recycled row adds views only for columns it has not shown before.
 */
#include "src/compare/CarCompareTitleCell.h"

namespace client {

CarCompareTitleCell::CarCompareTitleCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
    selectionStyle = kit::TableViewCellSelectionStyle::None;
    backgroundColor = kit::Color::white();
}

// Column i starts at 100 * i, so index 2 sits at x = 200. The label is appended whatever the
// index, so columns must be created from 0 upwards without gaps for slot and position to agree.
std::shared_ptr<kit::Label> CarCompareTitleCell::addLabelWithIndex(std::size_t index) {
    auto label = std::make_shared<kit::Label>(kit::Rect(kColumnWidth * double(index), 0, kColumnWidth, kRowHeight));
    label->numberOfLines = 2;
    label->font = kit::Font::system(12);
    label->textAlignment = kit::TextAlignment::Center;
    label->textColor = kit::Color::rgb(51, 51, 51);
    label->layer().borderWidth = 0.5;
    label->layer().borderColor = kit::Color::rgb(230, 230, 230);
    contentView()->addSubview(label);
    labelArray.push_back(label);
    return label;
}

void CarCompareTitleCell::setTitle(const std::string& text, std::size_t index, const kit::Color& background) {
    auto label = index < labelArray.size() ? labelArray[index] : addLabelWithIndex(index);
    label->textColor = kit::Color::rgb(153, 153, 153);
    label->setText(text.empty() ? "-" : text);
    label->backgroundColor = background;
}

// A null model blanks the text. The frame is set last, narrowing the 100-point label to 75.
void CarCompareTitleCell::setTitleModel(std::shared_ptr<CarCompareTitleModel> model) {
    titleModel_ = std::move(model);
    auto label = labelArray.empty() ? addLabelWithIndex(0) : labelArray[0];
    label->setText(titleModel_ ? titleModel_->title : "");
    label->setFrame({0, 0, 75, kRowHeight});
}

}  // namespace client
