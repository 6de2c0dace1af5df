/*
 * Loads two numbered frame sets and registers them with the base header, each serving two states.
 */
#include "src/ui/TugloadFrameHeader.h"

#include <string>
#include <vector>

namespace client {

namespace {

std::vector<kit::ImagePtr> frames(const std::string& prefix) {
    std::vector<kit::ImagePtr> images;
    for (int i = 1; i <= 18; ++i) images.push_back(kit::Image::named(prefix + std::to_string(i)));
    return images;
}

}  // namespace

void TugloadFrameHeader::prepare() {
    TugloadGifHeader::prepare();
    auto up = frames("fresh_up_");
    auto down = frames("fresh_down_");
    setImages(up, Idle);
    setImages(up, WillRefresh);
    // At the base's 0.05 s a frame, the 18 frames make a loop of 0.9 s.
    setImages(down, Pulling);
    setImages(down, Refreshing);
}

}  // namespace client
