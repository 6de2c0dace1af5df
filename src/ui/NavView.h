#pragma once
// A small dark title bar with a "关闭" (close) button that tells its delegate.

#include <memory>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace client {

class NavCloseDelegate {
public:
    virtual ~NavCloseDelegate() = default;
    virtual void closeEvent(kit::Button& /*closeBtn*/) {}
};

class NavView : public kit::View {
public:
    explicit NavView(const kit::Rect& frame);
    std::string_view className() const override { return "NavView"; }

    std::shared_ptr<kit::Label> titleLab;
    std::shared_ptr<kit::Button> closeBtn;
    std::weak_ptr<NavCloseDelegate> delegate;

    void setTitleWithText(const std::string& text);
    void setCloseBtnTitleWithText(const std::string& text);
    void closeClicked(kit::Button& sender);
};

}  // namespace client
