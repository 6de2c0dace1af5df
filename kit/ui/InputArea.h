#pragma once
// What rises from the bottom of the screen while a text input is edited: the
// system keys, or the responder's own input view in their place, with an input
// accessory view laid on top of either.  The accessory stays while a view
// inside it takes over (a bar whose own text view then edits), and goes with
// the editing.  Shown as an overlay of the key window; the keyboard
// notifications carry the area's whole frame, accessory included.

#include <memory>

namespace kit {

class View;

class InputArea {
public:
    // The responder became first responder: the area shows what it asks for.
    static void responderBegan(View& responder);
    // Editing ended: the area goes down.
    static void responderEnded();
    // The first responder's input or accessory view changed while it edits.
    static void reload(View& responder);

    // The view in the keys' place, or null while the system keys show.
    static std::shared_ptr<View> inputView();
    static std::shared_ptr<View> accessoryView();
    // The keys' (or the input view's) height, and the accessory's above them.
    static double keysHeight();
    static double accessoryHeight();
    static void reset();
};

}  // namespace kit
