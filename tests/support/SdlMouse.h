#pragma once
// The left mouse button pressed, moved with or let go at a point of the
// screen, pushed through SDL's own queue as a person's mouse would be; the
// window draws `scale` pixels a point.

#include <SDL.h>

#include <cmath>

#include <gtest/gtest.h>

#include "kit/ui/Geometry.h"

namespace kit::testsupport {

inline void pushMouse(Uint32 type, Point at, double scale = 2) {
    SDL_Event e{};
    e.type = type;
    const int x = int(std::lround(at.x * scale)), y = int(std::lround(at.y * scale));
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.button.clicks = 1;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

}  // namespace kit::testsupport
