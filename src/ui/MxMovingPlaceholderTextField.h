#pragma once
// A text field whose placeholder, when wider than the field, slides one
// point per tick (thirty a second) to its end and back while the field is
// empty.

#include <string>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/TextField.h"

namespace client {

class MxMovingPlaceholderTextField : public kit::TextField {
public:
    using kit::TextField::TextField;
    ~MxMovingPlaceholderTextField() override;
    std::string_view className() const override { return "MxMovingPlaceholderTextField"; }

    // Sets the placeholder, measures it and starts the slide from its beginning.
    void setPlaceholder(std::string text);
    void startMoving();
    void stopMoving();
    bool isMoving() const { return isMoving_; }
    // How far the placeholder has slid left.
    double slideOffset() const { return x_; }

    kit::Rect placeholderRect(const kit::Rect& textArea) const override;
    void layoutSubviews() override;

    static constexpr double kTickSeconds = 1.0 / 30;

private:
    void tick();

    double placeholderWidth_ = 0;
    double x_ = 0;
    bool leftToRight_ = false;
    bool isMoving_ = false;
    kit::TimerId timer_ = 0;
};

}  // namespace client
