#pragma once
// The common frame of the tax and fee cards: white rounded card, title,
// close button "知道了" along the bottom with its separator line.

#include <memory>

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace client {

struct TaxCardFrame {
    static void styleCard(kit::View& card);
    static std::shared_ptr<kit::Label> makeTitle(double width);
    static std::shared_ptr<kit::Button> makeCloseButton(double width, double height);
    static std::shared_ptr<kit::View> makeSeparator(double width, double height);
};

}  // namespace client
