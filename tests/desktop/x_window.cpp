// What the desktop tests ask of the X server about the program's window, as
// a window manager or another client would:
//
//   x_window close WINDOW       ask it to close: a WM_DELETE_WINDOW message
//   x_window destroy WINDOW     destroy it from outside, impolitely
//   x_window icon WINDOW PNG    its _NET_WM_ICON is the picture PNG, pixel for pixel
//   x_window cursor             the pointer, where it is now, shows nothing
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Runs one command against an X display and turns the outcome into an exit status: 0 for done or
// matching, 1 for a failed check, 2 for no display or bad usage. The main function opens the
// connection, picks a handler by command word and exact argument count, and closes the connection
// after it. The two handlers that act on a window only queue a request and return 0, so their
// success says nothing of how the program responded. The two that check something print the
// mismatch to stderr.
Window window_of(const char* id) { return std::strtoul(id, nullptr, 0); }

int ask_to_close(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers to the client that created the window, whatever
  // events it selected.
  XSendEvent(display, window, False, NoEventMask, &event);
  return 0;
}

int destroy(Display* display, Window window) {
  XDestroyWindow(display, window);
  return 0;
}

// _NET_WM_ICON holds width, height, then one ARGB value a pixel, in longs.
int compare_icon(Display* display, Window window, const char* path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path) == 0) {
    std::fprintf(stderr, "cannot read %s\n", path);
    return 1;
  }
  // This format fixes the byte order in memory as alpha, red, green, blue on any machine, whatever
  // the PNG itself stores.
  image.format = PNG_FORMAT_ARGB;
  std::vector<unsigned char> expected(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, expected.data(), 0, nullptr) == 0) return 1;

  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 20, False, XA_CARDINAL,
                     &type, &format, &count, &after, &data);
  if (data == nullptr || format != 32 || count < 2) {
    std::fprintf(stderr, "the window has no icon\n");
    return 1;
  }
  // Xlib returns format 32 data as an array of longs, even where a long is 64 bits wide.
  const auto* values = reinterpret_cast<const unsigned long*>(data);
  int status = 0;
  // The exact count admits a single picture only: 48 x 48 needs 2 + 2304 = 2306 values. It also
  // keeps the loop below inside the data.
  if (values[0] != image.width || values[1] != image.height || count != 2 + values[0] * values[1]) {
    std::fprintf(stderr, "icon is %lu x %lu, expected %u x %u\n", values[0], values[1], image.width, image.height);
    status = 1;
  }
  for (unsigned long i = 0; status == 0 && i < values[0] * values[1]; ++i) {
    const unsigned char* p = &expected[i * 4];
    const unsigned long argb = static_cast<unsigned long>(p[0]) << 24 | static_cast<unsigned long>(p[1]) << 16 |
                               static_cast<unsigned long>(p[2]) << 8 | p[3];
    // A 64-bit long may arrive sign-extended, FF123456 as FFFFFFFFFF123456, so only the low 32
    // bits are compared.
    if ((values[2 + i] & 0xFFFFFFFFul) != argb) {
      std::fprintf(stderr, "icon pixel %lu is %08lx, expected %08lx\n", i, values[2 + i] & 0xFFFFFFFFul, argb);
      status = 1;
    }
  }
  XFree(data);
  return status;
}

int cursor_is_blank(Display* display) {
  XFixesCursorImage* cursor = XFixesGetCursorImage(display);
  if (cursor == nullptr) {
    std::fprintf(stderr, "no cursor image\n");
    return 1;
  }
  int shown = 0;
  // The top byte is alpha, so a cursor image of any size passes if every pixel is fully
  // transparent.
  for (int i = 0; i < cursor->width * cursor->height; ++i) shown += (cursor->pixels[i] >> 24) != 0 ? 1 : 0;
  XFree(cursor);
  if (shown != 0) std::fprintf(stderr, "the pointer shows %d pixels\n", shown);
  return shown == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const char* command = argc > 1 ? argv[1] : "";
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x_window: no display\n");
    return 2;
  }
  int status = 2;
  if (argc == 3 && std::strcmp(command, "close") == 0)
    status = ask_to_close(display, window_of(argv[2]));
  else if (argc == 3 && std::strcmp(command, "destroy") == 0)
    status = destroy(display, window_of(argv[2]));
  else if (argc == 4 && std::strcmp(command, "icon") == 0)
    status = compare_icon(display, window_of(argv[2]), argv[3]);
  else if (argc == 2 && std::strcmp(command, "cursor") == 0)
    status = cursor_is_blank(display);
  else
    std::fprintf(stderr, "usage: x_window close|destroy WINDOW | icon WINDOW PNG | cursor\n");
  // Sends what is still queued and waits until the server has processed it.
  XSync(display, False);
  XCloseDisplay(display);
  return status;
}
