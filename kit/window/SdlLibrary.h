#pragma once
// SDL, loaded when a window or the speaker first opens instead of at the
// program's start: it brings some thirty libraries along (sound servers,
// codecs, display protocols) that a run without a window never uses.  SDL
// is linked into a module of its own (kit_sdl_module) that hands back a
// table of the functions used here; the window's sources include this header
// instead of SDL's and call SDL by its own names, each call going through the
// table.  Opening a window or the speaker calls library() first and gives up
// when it is null.

#include <SDL.h>

// The window's handles on its display (SDL_syswm.h, which brings the
// display's own headers, is included only where they are used).
struct SDL_SysWMinfo;
extern "C" SDL_bool SDLCALL SDL_GetWindowWMInfo(SDL_Window* window, SDL_SysWMinfo* info);

#define KIT_SDL_FUNCTIONS(X) \
    X(SDL_AddEventWatch) \
    X(SDL_ClearQueuedAudio) \
    X(SDL_CloseAudioDevice) \
    X(SDL_ConvertPixels) \
    X(SDL_CreateRGBSurfaceWithFormatFrom) \
    X(SDL_CreateWindow) \
    X(SDL_DelEventWatch) \
    X(SDL_DestroyWindow) \
    X(SDL_FreeSurface) \
    X(SDL_GetCurrentVideoDriver) \
    X(SDL_GetError) \
    X(SDL_GetQueuedAudioSize) \
    X(SDL_GetTicks64) \
    X(SDL_GetWindowSurface) \
    X(SDL_GetWindowWMInfo) \
    X(SDL_HasEvents) \
    X(SDL_Init) \
    X(SDL_InitSubSystem) \
    X(SDL_OpenAudioDevice) \
    X(SDL_PauseAudioDevice) \
    X(SDL_PeepEvents) \
    X(SDL_PollEvent) \
    X(SDL_PumpEvents) \
    X(SDL_PushEvent) \
    X(SDL_QueueAudio) \
    X(SDL_QuitSubSystem) \
    X(SDL_RegisterEvents) \
    X(SDL_SetClipboardText) \
    X(SDL_SetHint) \
    X(SDL_StartTextInput) \
    X(SDL_StopTextInput) \
    X(SDL_UpdateWindowSurfaceRects) \
    X(SDL_WaitEventTimeout) \
    X(SDL_getenv)

namespace kit::sdl {

struct Functions {
#define KIT_SDL_FIELD(name) decltype(&::name) name;
    KIT_SDL_FUNCTIONS(KIT_SDL_FIELD)
#undef KIT_SDL_FIELD
};

// The module's table, the module loaded on the first call; null, logged
// once, when it cannot be loaded.  Safe from any thread.
const Functions* library();
// The table, loaded on first use.
const Functions& functions();

}  // namespace kit::sdl

#ifndef KIT_SDL_MODULE
#define SDL_AddEventWatch(...) ::kit::sdl::functions().SDL_AddEventWatch(__VA_ARGS__)
#define SDL_ClearQueuedAudio(...) ::kit::sdl::functions().SDL_ClearQueuedAudio(__VA_ARGS__)
#define SDL_CloseAudioDevice(...) ::kit::sdl::functions().SDL_CloseAudioDevice(__VA_ARGS__)
#define SDL_ConvertPixels(...) ::kit::sdl::functions().SDL_ConvertPixels(__VA_ARGS__)
#define SDL_CreateRGBSurfaceWithFormatFrom(...) ::kit::sdl::functions().SDL_CreateRGBSurfaceWithFormatFrom(__VA_ARGS__)
#define SDL_CreateWindow(...) ::kit::sdl::functions().SDL_CreateWindow(__VA_ARGS__)
#define SDL_DelEventWatch(...) ::kit::sdl::functions().SDL_DelEventWatch(__VA_ARGS__)
#define SDL_DestroyWindow(...) ::kit::sdl::functions().SDL_DestroyWindow(__VA_ARGS__)
#define SDL_FreeSurface(...) ::kit::sdl::functions().SDL_FreeSurface(__VA_ARGS__)
#define SDL_GetCurrentVideoDriver(...) ::kit::sdl::functions().SDL_GetCurrentVideoDriver(__VA_ARGS__)
#define SDL_GetError(...) ::kit::sdl::functions().SDL_GetError(__VA_ARGS__)
#define SDL_GetQueuedAudioSize(...) ::kit::sdl::functions().SDL_GetQueuedAudioSize(__VA_ARGS__)
#define SDL_GetTicks64(...) ::kit::sdl::functions().SDL_GetTicks64(__VA_ARGS__)
#define SDL_GetWindowSurface(...) ::kit::sdl::functions().SDL_GetWindowSurface(__VA_ARGS__)
#define SDL_GetWindowWMInfo(...) ::kit::sdl::functions().SDL_GetWindowWMInfo(__VA_ARGS__)
#define SDL_HasEvents(...) ::kit::sdl::functions().SDL_HasEvents(__VA_ARGS__)
#define SDL_Init(...) ::kit::sdl::functions().SDL_Init(__VA_ARGS__)
#define SDL_InitSubSystem(...) ::kit::sdl::functions().SDL_InitSubSystem(__VA_ARGS__)
#define SDL_OpenAudioDevice(...) ::kit::sdl::functions().SDL_OpenAudioDevice(__VA_ARGS__)
#define SDL_PauseAudioDevice(...) ::kit::sdl::functions().SDL_PauseAudioDevice(__VA_ARGS__)
#define SDL_PeepEvents(...) ::kit::sdl::functions().SDL_PeepEvents(__VA_ARGS__)
#define SDL_PollEvent(...) ::kit::sdl::functions().SDL_PollEvent(__VA_ARGS__)
#define SDL_PumpEvents(...) ::kit::sdl::functions().SDL_PumpEvents(__VA_ARGS__)
#define SDL_PushEvent(...) ::kit::sdl::functions().SDL_PushEvent(__VA_ARGS__)
#define SDL_QueueAudio(...) ::kit::sdl::functions().SDL_QueueAudio(__VA_ARGS__)
#define SDL_QuitSubSystem(...) ::kit::sdl::functions().SDL_QuitSubSystem(__VA_ARGS__)
#define SDL_RegisterEvents(...) ::kit::sdl::functions().SDL_RegisterEvents(__VA_ARGS__)
#define SDL_SetClipboardText(...) ::kit::sdl::functions().SDL_SetClipboardText(__VA_ARGS__)
#define SDL_SetHint(...) ::kit::sdl::functions().SDL_SetHint(__VA_ARGS__)
#define SDL_StartTextInput(...) ::kit::sdl::functions().SDL_StartTextInput(__VA_ARGS__)
#define SDL_StopTextInput(...) ::kit::sdl::functions().SDL_StopTextInput(__VA_ARGS__)
#define SDL_UpdateWindowSurfaceRects(...) ::kit::sdl::functions().SDL_UpdateWindowSurfaceRects(__VA_ARGS__)
#define SDL_WaitEventTimeout(...) ::kit::sdl::functions().SDL_WaitEventTimeout(__VA_ARGS__)
#define SDL_getenv(...) ::kit::sdl::functions().SDL_getenv(__VA_ARGS__)
#endif
