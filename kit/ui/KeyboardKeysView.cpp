/*
 * Works out the frames of the keyboard's keys from the view's bounds alone: three centred letter
 * rows, then the function keys beside and below them. Nothing is cached, so a call to keys()
 * follows the current size and input language.
 */
#include "kit/ui/KeyboardKeysView.h"

#include <algorithm>

#include "kit/ui/Keyboard.h"

namespace kit {

KeyboardKeysView::KeyboardKeysView() { backgroundColor = Color::rgb(209, 212, 217); }

std::vector<KeyboardKeysView::Key> KeyboardKeysView::keys() const {
    static const char* const kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    const Rect b = bounds();
    const bool zh = Keyboard::inputModeLanguage().rfind("zh", 0) == 0;
    // At height 216 the gap is (216 - 10 - 168) / 4 = 9.5 and keys get their full 42; a shorter
    // view first shrinks the gap to 6, then the keys, to no less than 10.
    const double gap = 6, top = 10, rowGap = std::max(6.0, (b.height - top - 4 * 42) / 4);
    const double unit = (b.width - gap) / 10;
    const double keyHeight = std::max(10.0, std::min(42.0, (b.height - top - 3 * rowGap) / 4 - 2));
    std::vector<Key> out;
    auto rowY = [&](int row) { return b.y + top + row * (keyHeight + rowGap); };
    for (int row = 0; row < 3; ++row) {
        const std::string letters = kRows[row];
        // Nine letters start half a unit further in than ten, seven one and a half, which leaves
        // room for the 1.3-unit side keys.
        const double start = b.x + gap / 2 + (10 - double(letters.size())) * unit / 2;
        for (std::size_t i = 0; i < letters.size(); ++i) {
            out.push_back({std::string(1, letters[i]), {start + double(i) * unit + gap / 2, rowY(row), unit - gap, keyHeight}});
        }
    }
    const double side = unit * 1.3;
    out.push_back({"⇧", {b.x + gap, rowY(2), side - gap, keyHeight}, true});
    out.push_back({"⌫", {b.maxX() - side, rowY(2), side - gap, keyHeight}, true});
    const double y = rowY(3);
    const double small = unit * 1.25, wide = unit * 2.5;
    out.push_back({"123", {b.x + gap, y, small - gap, keyHeight}, true});
    out.push_back({"🌐", {b.x + gap + small, y, small - gap, keyHeight}, true});
    const double spaceX = b.x + gap + 2 * small;
    out.push_back({zh ? "空格" : "space", {spaceX, y, b.maxX() - wide - spaceX - gap, keyHeight}});
    out.push_back({zh ? "换行" : "return", {b.maxX() - wide, y, wide - gap, keyHeight}, true});
    return out;
}

}  // namespace kit
