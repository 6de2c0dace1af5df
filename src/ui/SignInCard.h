#pragma once
// The daily sign-in card as the screens that sign in see it: six day cells
// (tags 100 to 105) holding each day's experience, a text line under the
// banner, and the setters that fill, grey and light the cells.  Made through
// AwardHook::makeSignInCard; the credits folder builds it.

#include <cstdint>
#include <memory>

#include "kit/foundation/Value.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace client {

class SignInCard : public kit::View {
public:
    using kit::View::View;

    // Cell i shows the description of element i, for i below both counts.
    virtual void setExpLabTextWithArr(const kit::Value& values) = 0;
    // Greys the cells 0 to n; nothing for a negative n.
    virtual void setExpLabelDisableWithIndex(std::int64_t n) = 0;
    // Lights cell n; nothing when there is no such cell.
    virtual void setExpLabelhHighlightedWithIndex(std::int64_t n) = 0;
    // The text line under the banner (null before the card is laid out).
    virtual std::shared_ptr<kit::Label> dayLab() const = 0;
};

}  // namespace client
