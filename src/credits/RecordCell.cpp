/*
 * Builds the subviews of one exchange row once, in the constructor, with their fonts and colours.
 * layoutSubviews then places them from the cell's current size, and reloadData fills in one
 * record. Because the steps are apart, a reused cell takes new content without making its views
 * again.
 */
#include "src/credits/RecordCell.h"

#include <utility>

#include "kit/media/ImageLoader.h"
#include "kit/ui/Image.h"
#include "src/ui/ColorExtensions.h"

namespace client {

RecordCell::RecordCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
    backgroundColor = kit::Color::white();
    goodsImg = std::make_shared<kit::ImageView>();
    goodsImg->contentMode = kit::ContentMode::ScaleAspectFill;
    // Aspect fill scales a picture until it covers the 100 by 76 frame, so what sticks out is
    // clipped or it would run into the text column.
    goodsImg->layer().masksToBounds = true;
    goodsName = std::make_shared<kit::Label>();
    goodsName->font = kit::Font::system(15);
    coinImg_ = std::make_shared<kit::ImageView>();
    coinImg_->image = kit::Image::named("us_coin_normal");
    goodsPrice = std::make_shared<kit::Label>();
    goodsPrice->font = kit::Font::system(14);
    goodsPrice->textColor = colorWithHexString("ff571a", 1);
    goodsTime = std::make_shared<kit::Label>();
    goodsTime->font = kit::Font::system(13);
    goodsTime->textColor = colorWithHexString("a8a8a8", 1);
    goodsNum = std::make_shared<kit::Label>();
    goodsNum->font = kit::Font::system(13);
    goodsNum->textColor = colorWithHexString("a8a8a8", 1);
    goodsNum->textAlignment = kit::TextAlignment::Right;
    // Rows meet without separators; a hairline parts them.
    line_ = std::make_shared<kit::View>();
    line_->backgroundColor = colorWithHexString("a8a8a8", 0.3);
    for (const auto& part : std::initializer_list<std::shared_ptr<kit::View>>{goodsImg, goodsName, coinImg_,
                                                                             goodsPrice, goodsTime, goodsNum, line_}) {
        contentView()->addSubview(part);
    }
}

void RecordCell::layoutSubviews() {
    kit::TableViewCell::layoutSubviews();
    const double w = bounds().width;
    goodsImg->setFrame({16, 12, 100, 76});
    // Text starts at 128, 12 past the picture's right edge, and ends 16 short of the row's: at w =
    // 375 the name is 231 wide and stops at 359.
    goodsName->setFrame({128, 14, w - 144, 18});
    coinImg_->setFrame({128, 43, 12, 13});
    goodsPrice->setFrame({146, 40, w - 162, 18});
    goodsTime->setFrame({128, 68, 130, 16});
    goodsNum->setFrame({w - 116, 68, 100, 16});
    line_->setFrame({0, bounds().height - 0.5, w, 0.5});
}

// Sets all four texts each time, so a reused cell keeps no words of the record it showed before.
void RecordCell::reloadData(const RecordItem& item) {
    kit::ImageLoader::shared().setImage(goodsImg, item.goodsImgUrl);
    goodsName->setText(item.goodsNameStr);
    goodsPrice->setText(item.goodsPriceStr);
    goodsTime->setText(item.goodsTimeStr);
    goodsNum->setText("数量" + item.goodsNumStr + "个");
}

}  // namespace client
