#pragma once
// The sheet's number keyboard: digits, delete and a return key titled
// "计算"; no decimal point.  It asks its delegate before inserting a key and
// before the return ends the edit of the field it serves.

#include <memory>
#include <string>

#include "kit/ui/TextField.h"
#include "kit/ui/View.h"

namespace client {

class NumberKeyboard;

class NumberKeyboardDelegate {
public:
    virtual ~NumberKeyboardDelegate() = default;
    virtual bool numberKeyboardShouldInsert(NumberKeyboard& keyboard, const std::string& text) = 0;
    virtual bool numberKeyboardShouldReturn(NumberKeyboard& keyboard) = 0;
};

class NumberKeyboard : public kit::View {
public:
    static constexpr const char* kReturnTitle = "计算";

    NumberKeyboard();
    std::string_view className() const override { return "NumberKeyboard"; }

    std::weak_ptr<NumberKeyboardDelegate> delegate;
    std::weak_ptr<kit::TextField> field;

    // A person presses a digit key ("0" to "9").
    bool pressKey(const std::string& digit);
    bool pressDelete();
    // "计算": the edit ends when the delegate agrees.
    bool pressReturn();
};

}  // namespace client
