#pragma once
// The system keys of the on-screen keyboard, in the input area where no
// input view takes their place.  Drawn as a grid of keys; touches pass
// through, as the keys type nothing here (text comes from the driver or the
// desktop keyboard).

#include <string>
#include <vector>

#include "kit/ui/View.h"

namespace kit {

class KeyboardKeysView : public View {
public:
    KeyboardKeysView();
    std::string_view className() const override { return "KeyboardKeys"; }
    std::shared_ptr<View> hitTest(Point) override { return nullptr; }

    struct Key {
        std::string title;
        Rect frame;
        // Shift, delete, the number and return keys: darker than letters.
        bool function = false;
    };
    // The keys laid out in the view's bounds, in the language of the input mode.
    std::vector<Key> keys() const;
};

}  // namespace kit
