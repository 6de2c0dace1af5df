/*
 * Builds single views from the caller's frame and colours and hands them over. The makers keep no
 * reference to what they build and add it to no parent, so a view lives only as long as the caller
 * or a superview holds it. The factory has no state of its own; initFactory just gives every
 * caller the same one.
 */
#include "src/ui/AppUIFactory.h"

#include "kit/foundation/Environment.h"

namespace client {

const std::shared_ptr<AppUIFactory>& AppUIFactory::initFactory() {
    // Slot is local to this function, so no other code can name this entry of the environment. Its
    // member initializer makes the factory together with the slot. The returned reference points
    // into the environment; copy the pointer to keep the factory longer.
    struct Slot {
        std::shared_ptr<AppUIFactory> value = std::make_shared<AppUIFactory>();
    };
    return kit::Environment::current().get<Slot>().value;
}

std::shared_ptr<kit::Label> AppUIFactory::createCommonLabel(const kit::Rect& frame, const kit::Color& textColor,
                                                            const kit::Color& backgroundColor,
                                                            const kit::Font& textFont,
                                                            const std::optional<std::string>& text) const {
    auto label = std::make_shared<kit::Label>(frame);
    label->textColor = textColor;
    label->backgroundColor = backgroundColor;
    label->font = textFont;
    // A missing text and an empty one end up the same.
    label->setText(text.value_or(""));
    label->textAlignment = kit::TextAlignment::Left;
    return label;
}

std::shared_ptr<kit::ImageView> AppUIFactory::createCommonImageView(const kit::Rect& frame, kit::ImagePtr image,
                                                                    const kit::Color& backgroundColor) const {
    auto view = std::make_shared<kit::ImageView>(frame);
    view->image = std::move(image);
    view->backgroundColor = backgroundColor;
    return view;
}

std::shared_ptr<kit::Button> AppUIFactory::createCommonButton(const kit::Rect& frame,
                                                              const kit::Color& backgroundColor) const {
    auto button = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    button->setFrame(frame);
    button->backgroundColor = backgroundColor;
    return button;
}

std::shared_ptr<kit::View> AppUIFactory::createCommonView(const kit::Rect& frame,
                                                          const kit::Color& backgroundColor) const {
    auto view = std::make_shared<kit::View>(frame);
    view->backgroundColor = backgroundColor;
    return view;
}

std::shared_ptr<kit::ScrollView> AppUIFactory::createCommonScrollView(const kit::Rect& frame,
                                                                      const kit::Color& backgroundColor) const {
    auto view = std::make_shared<kit::ScrollView>(frame);
    view->backgroundColor = backgroundColor;
    view->showsVerticalScrollIndicator = true;
    view->showsHorizontalScrollIndicator = false;
    // Paging stops the view at multiples of its own size, so a caller that wants free scrolling
    // must turn it off. The content size is also left to the caller.
    view->pagingEnabled = true;
    return view;
}

}  // namespace client
