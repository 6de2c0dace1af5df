#pragma once
// An alert: title, message, a cancel button (index 0 when given) and other
// buttons after it, with optional text fields.  The delegate (or the block)
// hears which button a person tapped.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/AlertBase.h"
#include "kit/ui/TextField.h"

namespace kit {

class AlertView;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView&, int /*index*/) {}
    virtual void willPresentAlertView(AlertView&) {}
    virtual void didPresentAlertView(AlertView&) {}
    virtual void alertViewWillDismiss(AlertView&, int /*index*/) {}
    virtual void alertViewDidDismiss(AlertView&, int /*index*/) {}
};

class AlertView : public AlertBase {
public:
    enum class Style { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

    AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate = {},
              std::string cancelButtonTitle = "", std::vector<std::string> otherButtonTitles = {});
    std::string_view className() const override { return "AlertView"; }

    void setDelegate(std::weak_ptr<AlertViewDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    // Runs after the delegate hears of a click.
    std::function<void(AlertView&, int index)> onClick;

    Style alertViewStyle() const { return style_; }
    void setAlertViewStyle(Style s);
    // The text fields of the input styles (nullptr when there is none at the index).
    std::shared_ptr<TextField> textFieldAtIndex(int index) const;
    // -1 without other buttons.
    int firstOtherButtonIndex() const { return firstOther_; }

protected:
    void willPresent() override;
    void didPresent() override;
    void clicked(int index) override;
    void willDismiss(int index) override;
    void didDismiss(int index) override;
    std::vector<std::shared_ptr<View>> accessoryViews() const override;

private:
    std::weak_ptr<AlertViewDelegate> delegate_;
    Style style_ = Style::Default;
    std::vector<std::shared_ptr<TextField>> fields_;
    int firstOther_ = -1;
};

using AlertViewPtr = std::shared_ptr<AlertView>;

}  // namespace kit
