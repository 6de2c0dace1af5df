// The view helpers of CommonUtils.

#include "kit/ui/Color.h"
#include "kit/ui/Image.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"
#include "src/net/CommonUtils.h"

namespace client {

// The search starts at the parent, so a controller attached to the view itself is passed over; the
// nearest ancestor that has one ends it.
std::shared_ptr<kit::ViewController> CommonUtils::viewController(const kit::View& view) {
    for (auto v = view.superview(); v; v = v->superview()) {
        // weak_from_this().lock() gives null, without throwing, when no shared_ptr owns the
        // controller.
        if (kit::ViewController* vc = v->controller()) return vc->weak_from_this().lock();
    }
    return nullptr;
}

std::shared_ptr<const kit::Image> CommonUtils::createImageWithColor(const kit::Color& color) {
    return kit::Image::filled(color, {1, 1});
}

void CommonUtils::drawDashLine(kit::View& lineView, int lineLength, int lineSpacing, const kit::Color& lineColor) {
    // The geometry is read once here, so a later resize leaves the line as it was, and every call
    // adds a further layer.
    const kit::Rect bounds = lineView.bounds();
    auto shape = std::make_shared<kit::Layer>();
    shape->kind = "shape";
    // The layer's top edge, where the path runs, lies along the view's middle.
    shape->frame = {0, bounds.height / 2, bounds.width, bounds.height};
    kit::Value props = kit::Value::dict();
    props["strokeColor"] = lineColor.description();
    props["fillColor"] = kit::Color::clear().description();
    // The stroke is centred on its path: with height 2 the layer starts at y 1 and the stroke
    // covers 0 to 2, the whole view.
    props["lineWidth"] = bounds.height;
    props["lineJoin"] = "round";
    props["lineDashPattern"] = kit::Value::array({lineLength, lineSpacing});
    props["path"] = kit::Value::array({kit::Value::array({0.0, 0.0}), kit::Value::array({bounds.width, 0.0})});
    shape->properties = std::move(props);
    lineView.layer().addSublayer(std::move(shape));
}

}  // namespace client
