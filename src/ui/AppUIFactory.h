#pragma once
// Makes plain views (labels, image views, buttons, views, scroll views) with
// a frame and a few common settings in one call.  One shared factory, made
// on first use on the main thread.

#include <memory>
#include <optional>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

namespace client {

class AppUIFactory {
public:
    static const std::shared_ptr<AppUIFactory>& initFactory();

    // Left-aligned; no text shows nothing.
    std::shared_ptr<kit::Label> createCommonLabel(const kit::Rect& frame, const kit::Color& textColor,
                                                  const kit::Color& backgroundColor, const kit::Font& textFont,
                                                  const std::optional<std::string>& text) const;
    std::shared_ptr<kit::ImageView> createCommonImageView(const kit::Rect& frame, kit::ImagePtr image,
                                                          const kit::Color& backgroundColor) const;
    // A custom-type button.
    std::shared_ptr<kit::Button> createCommonButton(const kit::Rect& frame, const kit::Color& backgroundColor) const;
    std::shared_ptr<kit::View> createCommonView(const kit::Rect& frame, const kit::Color& backgroundColor) const;
    // Vertical indicator shown, horizontal hidden, paging on.
    std::shared_ptr<kit::ScrollView> createCommonScrollView(const kit::Rect& frame,
                                                            const kit::Color& backgroundColor) const;
};

}  // namespace client
