/*
 * Fills the cell through its base class, then picks the picture's scaling again on each reload,
 * since a reused cell keeps its old mode.
 */
#include "src/credits/ExchangeCell.h"

#include "kit/foundation/Screen.h"

namespace client {

void ExchangeCell::reloadData(const GoodsItem& item) {
    GoodsCollectionCell::reloadData(item);
    const kit::Screen& screen = kit::Screen::main();
    // The test is in pixels: 414 by 736 points at scale 3.
    const bool largest = screen.width * screen.scale == 1242 && screen.height * screen.scale == 2208;
    goodsImg->contentMode = largest ? kit::ContentMode::ScaleToFill : kit::ContentMode::ScaleAspectFill;
}

}  // namespace client
