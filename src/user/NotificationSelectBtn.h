#pragma once
// A row of the choice screens: the title at the left, a tick at the right
// and an orange title while selected.

#include "kit/ui/Button.h"

namespace client {

class NotificationSelectBtn : public kit::Button {
public:
    explicit NotificationSelectBtn(const kit::Rect& frame);
    std::string_view className() const override { return "NotificationSelectBtn"; }
    void layoutSubviews() override;
};

}  // namespace client
