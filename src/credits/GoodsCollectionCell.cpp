/*
 * Draws one goods item as a picture with name, description and price below. The parts are made
 * once, placed on each layout pass, when the cell's size is known, and filled on each reload. A
 * reload sets every part that depends on the item, because a reused cell still holds the previous
 * one.
 */
#include "src/credits/GoodsCollectionCell.h"

#include "kit/foundation/Screen.h"
#include "kit/foundation/Value.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/Image.h"
#include "src/ui/ColorExtensions.h"

namespace client {

GoodsCollectionCell::GoodsCollectionCell() {
    goodsImg = std::make_shared<kit::ImageView>();
    goodsImg->contentMode = kit::ContentMode::ScaleAspectFill;
    // Aspect fill lets the picture spill over its frame; the mask cuts off what would cover the
    // text.
    goodsImg->layer().masksToBounds = true;
    goodsName = std::make_shared<kit::Label>();
    goodsName->font = kit::Font::system(14);
    hotImg = std::make_shared<kit::ImageView>();
    hotImg->image = kit::Image::named("us_store_ic_hot");
    goodsDescribe = std::make_shared<kit::Label>();
    goodsDescribe->font = kit::Font::system(13);
    goodsDescribe->textColor = colorWithHexString("a8a8a8", 1);
    priceImg = std::make_shared<kit::ImageView>();
    priceImg->image = kit::Image::named("us_coin_normal");
    price = std::make_shared<kit::Label>();
    price->font = kit::Font::system(15);
    price->textColor = colorWithHexString("ff571a", 1);
    for (const auto& part : std::initializer_list<std::shared_ptr<kit::View>>{goodsImg, goodsName, hotImg,
                                                                             goodsDescribe, priceImg, price}) {
        contentView()->addSubview(part);
    }
}

void GoodsCollectionCell::layoutSubviews() {
    kit::CollectionViewCell::layoutSubviews();
    const kit::Screen& screen = kit::Screen::main();
    const double cellWidth = bounds().width;
    // The picture takes 154 of every 667 points of screen height. At 667 the name starts at 164,
    // the description at 186, and the price runs from 213.5 to 231.5.
    const double pictureHeight = screen.height * 154 / 667;
    // The width repeats the controller's item width formula, so a change to the grid's gaps has to
    // be made here as well.
    goodsImg->setFrame({0, 0, (screen.width - 48) / 2, pictureHeight});
    goodsName->setFrame({10, pictureHeight + 10, cellWidth - 50, 14});
    hotImg->setFrame({contentView()->bounds().width - 42, pictureHeight + 12, 32, 13});
    goodsDescribe->setFrame({10, goodsName->frame().y + 22, cellWidth - 30, 13});
    priceImg->setFrame({10, goodsDescribe->frame().y + 30, 12, 13});
    // The offset of 27.5 centres the price on its icon: 27.5 + 9 and 30 + 6.5 are both 36.5.
    price->setFrame({28, goodsDescribe->frame().y + 27.5, cellWidth - 38, 18});
}

void GoodsCollectionCell::reloadData(const GoodsItem& item) {
    kit::ImageLoader::shared().setImage(goodsImg, item.goodsImgStr);
    goodsName->setText(item.goodsNameStr);
    goodsDescribe->setText(item.goodsDescribeStr);
    price->setText(item.priceStr);
    // The badge is set both ways on each reload: "0" hides it and "1" brings it back on a cell
    // that had it hidden.
    hotImg->hidden = kit::leadingInteger(item.hotImgStr) == 0;
}

}  // namespace client
