// The SDL2 functions the window and the speaker call, loaded from libSDL2 when first used
// instead of linked, so that only runs that open a window or an audio device load SDL and
// the fifty libraries it brings. Without the library every call fails as SDL reports a
// failure (an init of -1, null objects), and SDL_GetError says why.
#include <SDL.h>

#include "platform/shared_library.h"

namespace {

constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

}  // namespace

// SDL declares its functions SDLCALL, which is the plain C convention on Linux.
#define QUORVIX_FROM_SDL(...) QUORVIX_FORWARD(kSdlLibrary, __VA_ARGS__)

extern "C" const char* SDL_GetError(void) {
  static const auto function =
      LibraryFunction<const char*(SDLCALL*)(void)>(kSdlLibrary, "SDL_GetError");
  return function ? function() : "the SDL2 library (libSDL2-2.0.so.0) cannot be loaded";
}

QUORVIX_FROM_SDL(int, SDL_InitSubSystem, -1, (Uint32 flags), (flags))
QUORVIX_FROM_SDL(void, SDL_QuitSubSystem, void(), (Uint32 flags), (flags))
QUORVIX_FROM_SDL(SDL_bool, SDL_SetHint, SDL_FALSE, (const char* name, const char* value),
                 (name, value))
QUORVIX_FROM_SDL(SDL_AudioDeviceID, SDL_OpenAudioDevice, 0,
                 (const char* device, int iscapture, const SDL_AudioSpec* desired,
                  SDL_AudioSpec* obtained, int allowed_changes),
                 (device, iscapture, desired, obtained, allowed_changes))
QUORVIX_FROM_SDL(void, SDL_PauseAudioDevice, void(), (SDL_AudioDeviceID dev, int pause_on),
                 (dev, pause_on))
QUORVIX_FROM_SDL(void, SDL_CloseAudioDevice, void(), (SDL_AudioDeviceID dev), (dev))
QUORVIX_FROM_SDL(SDL_Window*, SDL_CreateWindow, nullptr,
                 (const char* title, int x, int y, int w, int h, Uint32 flags),
                 (title, x, y, w, h, flags))
QUORVIX_FROM_SDL(void, SDL_DestroyWindow, void(), (SDL_Window * window), (window))
QUORVIX_FROM_SDL(void, SDL_SetWindowMinimumSize, void(), (SDL_Window * window, int w, int h),
                 (window, w, h))
QUORVIX_FROM_SDL(int, SDL_GetDisplayUsableBounds, -1, (int index, SDL_Rect* rect), (index, rect))
QUORVIX_FROM_SDL(SDL_Renderer*, SDL_CreateRenderer, nullptr,
                 (SDL_Window * window, int index, Uint32 flags), (window, index, flags))
QUORVIX_FROM_SDL(void, SDL_DestroyRenderer, void(), (SDL_Renderer * renderer), (renderer))
QUORVIX_FROM_SDL(SDL_Texture*, SDL_CreateTexture, nullptr,
                 (SDL_Renderer * renderer, Uint32 format, int access, int w, int h),
                 (renderer, format, access, w, h))
QUORVIX_FROM_SDL(void, SDL_DestroyTexture, void(), (SDL_Texture * texture), (texture))
QUORVIX_FROM_SDL(int, SDL_UpdateTexture, -1,
                 (SDL_Texture * texture, const SDL_Rect* rect, const void* pixels, int pitch),
                 (texture, rect, pixels, pitch))
QUORVIX_FROM_SDL(int, SDL_RenderClear, -1, (SDL_Renderer * renderer), (renderer))
QUORVIX_FROM_SDL(int, SDL_RenderCopy, -1,
                 (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* source,
                  const SDL_Rect* target),
                 (renderer, texture, source, target))
QUORVIX_FROM_SDL(void, SDL_RenderPresent, void(), (SDL_Renderer * renderer), (renderer))
QUORVIX_FROM_SDL(int, SDL_RenderSetIntegerScale, -1, (SDL_Renderer * renderer, SDL_bool enable),
                 (renderer, enable))
QUORVIX_FROM_SDL(int, SDL_RenderSetLogicalSize, -1, (SDL_Renderer * renderer, int w, int h),
                 (renderer, w, h))
QUORVIX_FROM_SDL(int, SDL_SetRenderDrawColor, -1,
                 (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a),
                 (renderer, r, g, b, a))
QUORVIX_FROM_SDL(void, SDL_StartTextInput, void(), (void), ())
QUORVIX_FROM_SDL(SDL_Keymod, SDL_GetModState, KMOD_NONE, (void), ())
QUORVIX_FROM_SDL(int, SDL_PollEvent, 0, (SDL_Event * event), (event))
QUORVIX_FROM_SDL(int, SDL_WaitEventTimeout, 0, (SDL_Event * event, int timeout), (event, timeout))
QUORVIX_FROM_SDL(int, SDL_PushEvent, -1, (SDL_Event * event), (event))
