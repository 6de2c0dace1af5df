#pragma once
// Lays out the rows of the notice and privacy screens top to bottom in a
// scroll view under the navigation view: rows with a value at the right
// (leading on when given an action) and rows with a switch.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Label.h"
#include "kit/ui/Switch.h"
#include "src/ui/BaseScrollView.h"

namespace client {

class SettingForm {
public:
    explicit SettingForm(kit::View& root);

    // The value label; a row with an action shows an arrow and runs it on a tap.
    std::shared_ptr<kit::Label> valueRow(const std::string& title, const std::string& value,
                                         std::function<void()> action);
    // The switch (tinted, off).
    std::shared_ptr<kit::Switch> switchRow(const std::string& title);
    // Space between groups of rows.
    void gap();
    // Sets the scroll view's content size.
    void finish();

    std::shared_ptr<BaseScrollView> scroll;
    // Every view made, so that the screen can hold them.
    std::vector<std::shared_ptr<kit::View>> views;

private:
    std::shared_ptr<kit::View> row(const std::string& title, bool arrow);

    double top_ = 10;
    bool groupStart_ = true;
};

}  // namespace client
