#pragma once
// The A-Z car brand list as other subsystems see it.  The car subsystem
// builds it and registers its maker at launch; a screen elsewhere asks for
// one with make() and hears which brand was tapped through its delegate.

#include <functional>
#include <memory>
#include <string>

#include "kit/ui/View.h"
#include "src/ui/Letterrail.h"

namespace client {

class BrandListDelegate {
public:
    virtual ~BrandListDelegate() = default;
    virtual void didSelectedBrandID(const std::string& /*brandId*/) {}
};

class BrandListView : public kit::View {
public:
    using Maker = std::function<std::shared_ptr<BrandListView>(const kit::Rect& frame)>;

    explicit BrandListView(const kit::Rect& frame) : kit::View(frame) {}

    // The indexed table the brands are listed in, with its letter strip.
    std::shared_ptr<Letterrail> carTableView;
    std::weak_ptr<BrandListDelegate> delegate;

    static void registerMaker(Maker maker);
    // The registered list, or an empty one when no maker is registered.
    static std::shared_ptr<BrandListView> make(const kit::Rect& frame);
};

}  // namespace client
