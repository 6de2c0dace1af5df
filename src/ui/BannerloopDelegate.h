#pragma once
// Told which picture of a banner carousel was tapped.

namespace client {

class Bannerloop;

class BannerloopDelegate {
public:
    virtual ~BannerloopDelegate() = default;
    // index: the picture's place in the list the caller gave.
    virtual void cycleScrollView(Bannerloop& /*carousel*/, int /*index*/) {}
};

}  // namespace client
