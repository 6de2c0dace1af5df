/*
 * Loads the numbered frames and hands them to the base footer, Pulling and Refreshing sharing one
 * set.
 */
#include "src/ui/TugloadFrameBackFooter.h"

#include <string>
#include <vector>

namespace client {

void TugloadFrameBackFooter::prepare() {
    TugloadGifBackFooter::prepare();
    std::vector<kit::ImagePtr> idle, loading;
    // Numbers aren't padded: 9 gives "dropdown_anim__0009", 10 gives "dropdown_anim__00010".
    for (int i = 1; i <= 60; ++i) idle.push_back(kit::Image::named("dropdown_anim__000" + std::to_string(i)));
    for (int i = 1; i <= 3; ++i) loading.push_back(kit::Image::named("dropdown_loading_0" + std::to_string(i)));
    setImages(idle, Idle);
    setImages(loading, Pulling);
    setImages(loading, Refreshing);
}

}  // namespace client
