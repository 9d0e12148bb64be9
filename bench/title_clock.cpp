// How long a program takes from exec to its first picture on the screen:
// starts COMMAND, reads the top of every mapped window of 640 x 480 or more
// through the X server until one holds a pixel that is not black, prints
// the milliseconds since the exec, and ends the program.
//
//   polvane_title_clock COMMAND [ARG...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int kTopRows = 64;  // a title's first text rows, at the programs' opening scale
constexpr auto kDeadline = std::chrono::seconds(20);

int ignore_errors(Display*, XErrorEvent*) { return 0; }  // a window may go while it is read

bool shows_a_picture(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable ||
      attributes.width < 640 || attributes.height < 480)
    return false;
  XImage* image =
      XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width), kTopRows, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool lit = false;
  for (int y = 0; y < image->height && !lit; ++y) {
    for (int x = 0; x < image->width && !lit; ++x) lit = (XGetPixel(image, x, y) & 0xFFFFFFu) != 0;
  }
  XDestroyImage(image);
  return lit;
}

bool any_window_shows_a_picture(Display* display) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return false;
  bool shown = false;
  for (unsigned i = 0; i < count && !shown; ++i) shown = shows_a_picture(display, children[i]);
  if (children != nullptr) XFree(children);
  return shown;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: polvane_title_clock COMMAND [ARG...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "polvane_title_clock: no X display\n");
    return 2;
  }
  XSetErrorHandler(ignore_errors);
  if (any_window_shows_a_picture(display)) {
    std::fprintf(stderr, "polvane_title_clock: a window already shows a picture\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  int status = 1;
  while (std::chrono::steady_clock::now() - start < kDeadline) {
    if (any_window_shows_a_picture(display)) {
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      std::printf("%.1f\n", ms);
      status = 0;
      break;
    }
    if (waitpid(child, nullptr, WNOHANG) == child) {
      std::fprintf(stderr, "polvane_title_clock: %s ended before it showed a picture\n", argv[1]);
      XCloseDisplay(display);
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  if (status != 0) std::fprintf(stderr, "polvane_title_clock: no picture within the deadline\n");
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  XCloseDisplay(display);
  return status;
}
