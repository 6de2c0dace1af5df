#pragma once
// What alerts and action sheets share: a title, a message and buttons by
// index, shown over the key window and recorded while they are up so the
// test driver can read and answer them.  A shown alert is kept alive by the
// record until it is dismissed.

#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace kit {

class AlertBase : public View {
public:
    const std::string& title() const { return title_; }
    void setTitle(std::string t);
    const std::string& message() const { return message_; }
    void setMessage(std::string m);

    // Returns the new button's index.
    int addButton(std::string title);
    int numberOfButtons() const { return int(titles_.size()); }
    std::string buttonTitle(int index) const;
    const std::vector<std::string>& buttonTitles() const { return titles_; }
    int cancelButtonIndex = -1;
    // The buttons as shown (after show()).
    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }

    bool isShown() const { return shown_; }
    // Over the key window (recorded even when there is none).
    void show();
    // Dismissal by code: the delegate hears will- and did-dismiss, not a click.
    void dismissWithClickedButtonIndex(int index, bool animated);
    // A person's tap on a button: the click, then the dismissal.
    bool userTapButton(int index);
    bool userTapButton(const std::string& title);

    // Alerts and sheets up now, oldest first.
    static std::vector<std::shared_ptr<AlertBase>> shownAlerts();
    static std::shared_ptr<AlertBase> topAlert();
    static void resetAll();

protected:
    AlertBase() = default;
    virtual void willPresent() {}
    virtual void didPresent() {}
    virtual void clicked(int /*index*/) {}
    virtual void willDismiss(int /*index*/) {}
    virtual void didDismiss(int /*index*/) {}
    // Extra views (text fields) the subclass shows between message and buttons.
    virtual std::vector<std::shared_ptr<View>> accessoryViews() const { return {}; }
    // Builds the labels and buttons inside a panel and places it.
    void build();

private:
    std::string title_;
    std::string message_;
    std::vector<std::string> titles_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::shared_ptr<View> panel_;
    bool shown_ = false;
};

}  // namespace kit
