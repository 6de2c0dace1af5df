/*
 * Lays out twelve keys and sends each tap to one of three press methods, which act on the linked
 * text field. Each method needs a living field that is being edited and otherwise returns false.
 * Without a delegate, inserting and returning are allowed.
 */
#include "src/compare/NumberKeyboard.h"

#include "kit/ui/Button.h"

namespace client {

NumberKeyboard::NumberKeyboard() : kit::View(kit::Rect{0, 0, 375, 216}) {
    backgroundColor = kit::Color::rgb(210, 213, 219);
    const char* keys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "删除", "0", kReturnTitle};
    const double w = 375.0 / 3;
    for (int i = 0; i < 12; ++i) {
        // Three columns and four rows of 54 points fill the 216 point height. Index 10, the "0",
        // lands in column 1 of row 3 at x = 125, y = 162; the missing point in width and height
        // shows as a grid line.
        auto key = std::make_shared<kit::Button>(kit::Rect{w * (i % 3), 54.0 * (i / 3), w - 1, 53});
        key->backgroundColor = kit::Color::white();
        key->setTitle(keys[i]);
        key->setTitleColor(kit::Color::black());
        const std::string title = keys[i];
        key->addTarget(this, kit::ControlEvent::TouchUpInside, [this, title] {
            if (title == "删除") pressDelete();
            else if (title == kReturnTitle) pressReturn();
            else pressKey(title);
        });
        addSubview(key);
    }
}

bool NumberKeyboard::pressKey(const std::string& digit) {
    auto f = field.lock();
    if (!f || !f->isEditing()) return false;
    if (auto d = delegate.lock(); d && !d->numberKeyboardShouldInsert(*this, digit)) return false;
    return f->userType(digit);
}

bool NumberKeyboard::pressDelete() {
    auto f = field.lock();
    return f && f->isEditing() && f->userDeleteBackward();
}

bool NumberKeyboard::pressReturn() {
    auto f = field.lock();
    if (!f || !f->isEditing()) return false;
    if (auto d = delegate.lock(); d && !d->numberKeyboardShouldReturn(*this)) return false;
    f->resignFirstResponder();
    return true;
}

}  // namespace client
