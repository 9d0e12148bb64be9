#include "platform/sdl/wayland_watch.h"

#include <SDL_syswm.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <thread>

#include "platform/sdl/lost_display.h"

namespace polvane {
namespace {

constexpr const char* kLost = "the Wayland compositor closed the connection";

// The window's thread sets these up and takes them down; the watcher only polls.
wl_display* connection = nullptr;
int wake_fd = -1;
std::thread watcher;

// Asks for no input: only a hang-up or an error wakes it, or the wake to stop.
void watch(int display_fd, int stop_fd) {
  pollfd fds[2] = {{display_fd, 0, 0}, {stop_fd, POLLIN, 0}};
  for (;;) {
    if (poll(fds, 2, -1) < 0) continue;
    if ((fds[0].revents & (POLLHUP | POLLERR)) != 0) end_for_lost_display(kLost);
    if (fds[1].revents != 0) return;
  }
}

}  // namespace

void watch_wayland_compositor(SDL_Window* window, const std::string& program) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (connection != nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND)
    return;
  connection = wl_display_connect(nullptr);
  if (connection == nullptr) return;
  wake_fd = eventfd(0, EFD_CLOEXEC);
  if (wake_fd < 0) {
    wl_display_disconnect(connection);
    connection = nullptr;
    return;
  }
  name_lost_display_program(program);
  watcher = std::thread(&watch, wl_display_get_fd(connection), wake_fd);
}

void stop_watching_wayland_compositor() {
  if (connection == nullptr) return;
  const std::uint64_t one = 1;
  (void)!write(wake_fd, &one, sizeof one);
  watcher.join();
  close(wake_fd);
  wake_fd = -1;
  wl_display_disconnect(connection);
  connection = nullptr;
}

void check_wayland_compositor() {
  if (connection != nullptr && wl_display_roundtrip(connection) < 0) end_for_lost_display(kLost);
}

}  // namespace polvane
