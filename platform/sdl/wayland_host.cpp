/*
 * Settles before SDL's video starts which display SDL may use, and steers it through hints.
 * choose_wayland_use makes a short connection of its own to the compositor and lists its globals
 * to learn whether there is a seat. It then leaves SDL alone, turns libdecor off, sends SDL to
 * X11, or fails with a reason. The probe's connection is closed before its answer is used.
 */
#include "platform/sdl/wayland_host.h"

#include <SDL.h>
#include <dirent.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace polvane {
namespace {

enum class Compositor { none, without_seat, with_seat };

void note_global(void* seen, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
  if (std::strcmp(interface, wl_seat_interface.name) == 0) *static_cast<bool*>(seen) = true;
}
void forget_global(void*, wl_registry*, std::uint32_t) {}
constexpr wl_registry_listener kRegistryListener{&note_global, &forget_global};

// The compositor SDL would find: the same WAYLAND_DISPLAY, asked once.
Compositor find_compositor() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return Compositor::none;
  bool seat = false;
  wl_registry* registry = wl_display_get_registry(display);
  // The listener has to be in place before the roundtrip, which delivers the globals; it writes to
  // a local, so the registry must be gone before this function returns.
  wl_registry_add_listener(registry, &kRegistryListener, &seat);
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (!answered) return Compositor::none;
  return seat ? Compositor::with_seat : Compositor::without_seat;
}

bool libdecor_has_plugins() {
  const char* folder = std::getenv("LIBDECOR_PLUGIN_DIR");
  DIR* plugins = opendir(folder != nullptr ? folder : "/usr/lib/" POLVANE_MULTIARCH "/libdecor/plugins-1");
  if (plugins == nullptr) return false;
  bool found = false;
  while (const dirent* entry = readdir(plugins)) {
    if (std::strstr(entry->d_name, ".so") != nullptr) found = true;
  }
  closedir(plugins);
  return found;
}

bool x_server_named() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && display[0] != '\0';
}

}  // namespace

bool choose_wayland_use(std::string& failure_reason) {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const std::string driver = asked != nullptr ? asked : "";
  // An empty SDL_VIDEODRIVER counts as unset.
  if (!driver.empty() && driver != "wayland") return true;
  switch (find_compositor()) {
    case Compositor::none: return true;
    case Compositor::with_seat:
      if (!libdecor_has_plugins()) SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
      return true;
    case Compositor::without_seat: break;
  }
  // X11 is the way out only where no driver was asked for: with SDL_VIDEODRIVER=wayland the call
  // fails even if DISPLAY is set.
  if (driver.empty() && x_server_named()) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    return true;
  }
  failure_reason = "the Wayland compositor has no seat, so no keyboard to read, and there is no X server to use";
  return false;
}

}  // namespace polvane
