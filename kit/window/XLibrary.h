#pragma once
// Xlib and its shared-memory extension, for the window's own sleep and
// uploads on an X display.  They come with SDL: the SDL module links them and
// hands back a second table, of the functions used here, which the sources
// that include this header call by their own names as they call SDL's.  Only
// a window on SDL's X11 driver asks for the table, and gives up on its own
// path when it is null.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include "kit/foundation/ModuleTable.h"

#define KIT_X11_FUNCTIONS(X) \
    X(XConnectionNumber) \
    X(XCreateGC) \
    X(XCreateImage) \
    X(XEventsQueued) \
    X(XFlush) \
    X(XFreeGC) \
    X(XGetWindowAttributes) \
    X(XPutImage) \
    X(XSetErrorHandler) \
    X(XShmAttach) \
    X(XShmCreateImage) \
    X(XShmDetach) \
    X(XShmPutImage) \
    X(XShmQueryExtension) \
    X(XSync)

namespace kit::x11 {

KIT_MODULE_TABLE(KIT_X11_FUNCTIONS)

}  // namespace kit::x11

#ifndef KIT_SDL_MODULE
#define XConnectionNumber(...) ::kit::x11::functions().XConnectionNumber(__VA_ARGS__)
#define XCreateGC(...) ::kit::x11::functions().XCreateGC(__VA_ARGS__)
#define XCreateImage(...) ::kit::x11::functions().XCreateImage(__VA_ARGS__)
#define XEventsQueued(...) ::kit::x11::functions().XEventsQueued(__VA_ARGS__)
#define XFlush(...) ::kit::x11::functions().XFlush(__VA_ARGS__)
#define XFreeGC(...) ::kit::x11::functions().XFreeGC(__VA_ARGS__)
#define XGetWindowAttributes(...) ::kit::x11::functions().XGetWindowAttributes(__VA_ARGS__)
#define XPutImage(...) ::kit::x11::functions().XPutImage(__VA_ARGS__)
#define XSetErrorHandler(...) ::kit::x11::functions().XSetErrorHandler(__VA_ARGS__)
#define XShmAttach(...) ::kit::x11::functions().XShmAttach(__VA_ARGS__)
#define XShmCreateImage(...) ::kit::x11::functions().XShmCreateImage(__VA_ARGS__)
#define XShmDetach(...) ::kit::x11::functions().XShmDetach(__VA_ARGS__)
#define XShmPutImage(...) ::kit::x11::functions().XShmPutImage(__VA_ARGS__)
#define XShmQueryExtension(...) ::kit::x11::functions().XShmQueryExtension(__VA_ARGS__)
#define XSync(...) ::kit::x11::functions().XSync(__VA_ARGS__)
#endif
