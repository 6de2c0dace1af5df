#pragma once
// The signature editor's text box.

#include "kit/ui/TextView.h"

namespace client {

class SignatureTextView : public kit::TextView {
public:
    using kit::TextView::TextView;
    std::string_view className() const override { return "SignatureTextView"; }
};

}  // namespace client
