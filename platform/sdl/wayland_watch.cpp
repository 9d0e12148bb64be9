/*
 * Opens a second connection to the compositor and has its descriptor watched for a hang-up.
 * `connection` doubles as the sign that the watch runs: a second start does nothing, and stop and
 * check return at once while it is null.
 */
#include "platform/sdl/wayland_watch.h"

#include <SDL_syswm.h>
#include <wayland-client.h>

#include "platform/sdl/lost_display.h"

namespace polvane {
namespace {

constexpr const char* kLost = "the Wayland compositor closed the connection";

// The window's thread sets these up and takes them down.
wl_display* connection = nullptr;
HangUpWatch hang_up;

}  // namespace

void watch_wayland_compositor(SDL_Window* window, const std::string& program) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (connection != nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND)
    return;
  connection = wl_display_connect(nullptr);
  if (connection == nullptr) return;
  name_lost_display_program(program);
  start_hang_up_watch(hang_up, wl_display_get_fd(connection), kLost);
}

void stop_watching_wayland_compositor() {
  if (connection == nullptr) return;
  // The watch ends first, since disconnecting closes the descriptor it was given.
  stop_hang_up_watch(hang_up);
  wl_display_disconnect(connection);
  connection = nullptr;
}

void check_wayland_compositor() {
  if (connection != nullptr && wl_display_roundtrip(connection) < 0) end_for_lost_display(kLost);
}

}  // namespace polvane
