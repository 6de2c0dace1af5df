#pragma once
// A keyboard of emoji, set as a text input's input view: a grid of keys
// that type their emoji into the input being edited, and a delete key.
// Drawn with the system's colour emoji font.

#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Button.h"
#include "kit/ui/View.h"

namespace kit {

class EmojiKeyboard : public View {
public:
    static constexpr const char* kDeleteKey = "⌫";
    EmojiKeyboard();
    std::string_view className() const override { return "EmojiKeyboard"; }
    void layoutSubviews() override;

    static const std::vector<std::string>& emoji();
    // The key that types this emoji, or null.
    std::shared_ptr<Button> keyFor(const std::string& emoji) const;

private:
    std::vector<std::shared_ptr<Button>> keys_;
};

}  // namespace kit
