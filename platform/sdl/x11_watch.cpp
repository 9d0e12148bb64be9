/*
 * Ends the process when the X server goes or the watched window is destroyed. The server's loss is
 * noticed by Xlib's I/O error handler and by a hang-up watch on a separate connection; the
 * window's by a failed request or a DestroyNotify that names it. watch_x11_server comes first,
 * then watch_x11_window. stop_watching_x11 sets the window's id back to 0, so that the program's
 * own destruction of it is not taken for a loss.
 */
#include "platform/sdl/x11_watch.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdlib>

#include "platform/sdl/lost_display.h"

namespace polvane {
namespace {

constexpr const char* kLost = "the X server closed the connection";

std::atomic<unsigned long> watched_window{0};
XErrorHandler earlier_error_handler = nullptr;
// The window's thread sets these up and takes them down.
Display* own_connection = nullptr;
HangUpWatch hang_up;

extern "C" int on_connection_lost(Display*) { end_for_lost_display(kLost); }

extern "C" int on_request_failed(Display* display, XErrorEvent* error) {
  const unsigned long window = watched_window.load();
  // An id of 0 means no window is watched; errors about other resources go on to the handler that
  // was there before.
  if (window != 0 && error->resourceid == window) end_for_lost_display("the window was destroyed");
  return earlier_error_handler != nullptr ? earlier_error_handler(display, error) : 0;
}

}  // namespace

void watch_x11_server(const std::string& program) {
  name_lost_display_program(program);
  // Every Xlib connection of the process, SDL's among them, ends this way from now on.
  XSetIOErrorHandler(&on_connection_lost);
  const char* display = std::getenv("DISPLAY");
  if (own_connection != nullptr || display == nullptr || display[0] == '\0') return;
  own_connection = XOpenDisplay(nullptr);
  if (own_connection != nullptr) start_hang_up_watch(hang_up, ConnectionNumber(own_connection), kLost);
}

void watch_x11_window(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    stop_watching_x11();
    return;
  }
  watched_window.store(info.info.x11.window);
  const XErrorHandler previous = XSetErrorHandler(&on_request_failed);
  // On a second call XSetErrorHandler hands back this same handler; keeping it would make
  // on_request_failed call itself without end.
  if (previous != &on_request_failed) earlier_error_handler = previous;
  // SDL leaves these events out of its queue by default, and check_x11_event needs them.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void stop_watching_x11() {
  if (watched_window.exchange(0) != 0) SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
  stop_hang_up_watch(hang_up);
  if (own_connection != nullptr) XCloseDisplay(own_connection);
  own_connection = nullptr;
}

void check_x11_event(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
  const XEvent& x_event = event.syswm.msg->msg.x11.event;
  const unsigned long window = watched_window.load();
  if (window != 0 && x_event.type == DestroyNotify && x_event.xdestroywindow.window == window) {
    end_for_lost_display("the window was destroyed");
  }
}

}  // namespace polvane
