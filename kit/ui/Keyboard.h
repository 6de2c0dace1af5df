#pragma once
// The on-screen keyboard.  It shows while a text field or text view is first
// responder; its will-show and will-hide notifications go through the default
// NotificationCenter with the keyboard's frame and animation duration in the
// userInfo, and the did- notifications follow when the animation ends.  Each
// show, hide or change of height also posts will-change-frame.  The frame is
// the whole input area: the keys or the responder's input view in their
// place, and its input accessory view on top (see InputArea).

#include <string>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Geometry.h"

namespace kit {

class Keyboard {
public:
    static constexpr const char* willShowNotification = "kit.keyboardWillShow";
    static constexpr const char* didShowNotification = "kit.keyboardDidShow";
    static constexpr const char* willHideNotification = "kit.keyboardWillHide";
    static constexpr const char* didHideNotification = "kit.keyboardDidHide";
    static constexpr const char* willChangeFrameNotification = "kit.keyboardWillChangeFrame";
    // userInfo keys: frames are dictionaries {"x","y","width","height"}.
    static constexpr const char* frameBeginKey = "kit.keyboardFrameBegin";
    static constexpr const char* frameEndKey = "kit.keyboardFrameEnd";
    static constexpr const char* durationKey = "kit.keyboardAnimationDuration";
    static constexpr double animationDuration = 0.25;

    static void show();
    static void hide();
    // The area changed height while up (another input view or accessory);
    // `from` is where it stood.
    static void changed(const Rect& from);
    static bool isVisible();
    // The system keys: 216 points on screens up to 320 points wide, 258 on
    // wider ones.
    static double height();
    // Where the keyboard is (or would be) on screen.
    static Rect shownFrame();
    static Rect hiddenFrame();

    // Reading the userInfo of a keyboard notification.
    static Rect frameEnd(const Notification& n);
    static Rect frameBegin(const Notification& n);
    static double duration(const Notification& n);

    static Value rectValue(const Rect& r);
    static Rect rectFromValue(const Value& v);
    // The primary language of the input mode in use ("en-US", "zh-Hans"):
    // input methods that compose text (marked text) are told apart by it.
    static std::string inputModeLanguage();
    static void setInputModeLanguage(std::string language);
    static void reset();
};

}  // namespace kit
