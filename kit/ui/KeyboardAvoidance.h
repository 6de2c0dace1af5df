#pragma once
// What is being typed stays in sight above the keyboard, as the platform's
// scroll views keep it: when the keyboard comes up, changes height, or the
// view being edited shows its caret again (after a key, a paste, a move of
// the caret), the scroll views around that view scroll just far enough to
// show the caret's line (a text view's line, a field whole) between their top
// and the keyboard's.  A scroll view that must go past its content's end for
// it gets that much room below its content, at most what the keyboard
// covers of it; the room goes when the keyboard does and the content settles
// back inside.  Views that are not inside a scroll view do not move.

#include "kit/ui/Geometry.h"

namespace kit {

class View;

class KeyboardAvoidance {
public:
    // The keyboard came up (or another view took over editing) or changed
    // height: the first responder's caret comes into sight.
    static void keyboardShown();
    // The keyboard went down: the room given goes.
    static void keyboardHidden();
    // The view being edited shows `rect` (in its own coordinates, as far as
    // it lies within its bounds) to the person: the scroll views around it
    // bring that into sight above the keyboard.
    static void keepInSight(View& editing, const Rect& rect);
    // The part of the view being edited that must stay in sight: a text
    // view's caret line with its container's insets, otherwise the view.
    static Rect caretArea(const View& editing);
};

}  // namespace kit
