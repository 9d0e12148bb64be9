#include "platform/sdl/quiet_libraries.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdarg>

namespace polvane {
namespace {

// The signatures of the two libraries' error hooks, as their manuals give them.
using SoundErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format,
                                   ...);
using SetSoundErrorHandler = int (*)(SoundErrorHandler);
using WaylandLogHandler = void (*)(const char* format, va_list arguments);
using SetWaylandLogHandler = void (*)(WaylandLogHandler);

extern "C" void ignore_sound_error(const char*, int, const char*, int, const char*, ...) {}
extern "C" void ignore_wayland_log(const char*, va_list) {}
void ignore_sdl_log(void*, int, SDL_LogPriority, const char*) {}

// The library stays loaded for the life of the program: SDL loads the same
// one later, and the hook set here is the one it then has.
void* load(const char* library) { return dlopen(library, RTLD_NOW | RTLD_GLOBAL); }

}  // namespace

void quiet_libraries() {
  SDL_LogSetOutputFunction(&ignore_sdl_log, nullptr);
  if (void* sound = load("libasound.so.2")) {
    if (void* hook = dlsym(sound, "snd_lib_error_set_handler")) {
      reinterpret_cast<SetSoundErrorHandler>(hook)(&ignore_sound_error);
    }
  }
  if (void* wayland = load("libwayland-client.so.0")) {
    if (void* hook = dlsym(wayland, "wl_log_set_handler_client")) {
      reinterpret_cast<SetWaylandLogHandler>(hook)(&ignore_wayland_log);
    }
  }
}

}  // namespace polvane
