// The one boundary between the program and the host machine.
//
// The program was written for a PC: a VGA screen, a keyboard with its
// interrupt, the timer tick and the speaker. On our hosts those become one
// of three backends behind this interface: a real window (platform/sdl), a
// page in a browser (platform/web) or a deterministic machine in memory
// (platform/headless). Nothing above this layer knows which one it runs on,
// and no backend type appears here.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace polvane {

inline constexpr int kSurfaceWidth = 640;
inline constexpr int kSurfaceHeight = 480;
// The text console's cells on that screen, each a glyph of the PC's font.
inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 30;
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 16;
static_assert(kTextColumns * kCellWidth == kSurfaceWidth && kTextRows * kCellHeight == kSurfaceHeight);

// The 640 x 480 screen as colour indices 0..15, one byte a pixel, row by row.
// Owned by the program; a backend only reads it while its screen is open.
struct Surface {
  std::array<std::uint8_t, kSurfaceWidth * kSurfaceHeight> pixels{};
  // What the text console printed: the code page 437 character last painted
  // in each cell, row by row, 0 in a cell painted nothing since the screen
  // was cleared. A line drawn across text changes its pixels, not what was
  // printed; a host's screen reader reads this.
  std::array<std::uint8_t, kTextColumns * kTextRows> printed{};
  // Advanced by every writer; a backend remembers the one it showed, and
  // so never writes to the surface.
  std::uint64_t generation = 0;
};

// What a writer calls after changing the pixels.
inline void mark_changed(Surface& surface) { ++surface.generation; }

enum class KeyEventKind {
  keystroke,      // a key-down that puts a keystroke into the keyboard buffer
  key_down_only,  // a key-down with no keystroke: Shift, Ctrl, Alt, the lock keys
  break_request,  // Ctrl+Break, or an interrupt signal from the terminal
  close_request,  // the window was closed, or the program was asked to terminate
};

// A keystroke is an ordinary character (scan_code ignored when character != 0)
// or, with character 0, an extended key named by its PC scan code.
struct KeyEvent {
  KeyEventKind kind = KeyEventKind::keystroke;
  std::uint8_t character = 0;
  std::uint8_t scan_code = 0;
};

// What the program's keyboard input is for: any key moves it on (the title,
// a report's "Hit any key", the passes), or every key is typing in a line.
enum class InputPurpose { any_key, typed_line };

inline constexpr std::int64_t kNoDeadline = std::numeric_limits<std::int64_t>::max();

// The program's error numbers, which are its exit statuses when it stops on
// one. A backend that must end the program itself, its screen lost, ends it
// as the program does when it can have no screen: illegal_function_call.
enum class ErrorNumber : int {
  illegal_function_call = 5,
  overflow = 6,
  out_of_memory = 7,
  subscript_out_of_range = 9,
};

// When the picture is whole. The program changes the surface a pixel at a
// time, and in the middle of a pass a point stands erased and not yet drawn
// again. A backend that shows the surface shows it only at the moments the
// program names as whole: picture_is_whole, note_empty_poll and
// wait_for_key_event. At any other call (a clock read, the taking of key
// events, a note) the surface may be half drawn.
class Platform {
 public:
  virtual ~Platform() = default;

  // Shows `surface` on the host's display from now on. The surface must
  // outlive the open screen. Returns false, with the host's reason, when no
  // 640 x 480 screen can be had.
  virtual bool open_screen(const Surface& surface, std::string& failure_reason) = 0;

  // Gives the display back as it was before open_screen. Safe to call when
  // no screen is open, and more than once.
  virtual void close_screen() = 0;

  // The host's local time of day, in microseconds since the midnight before
  // the program started; it never decreases, so it passes 86 400 s at midnight.
  virtual std::int64_t now_us() = 0;

  // Takes the oldest key event that has arrived, if any; never blocks. This is
  // also where a backend keeps its window alive, so the program calls it often.
  virtual bool next_key_event(KeyEvent& event) = 0;

  // The picture is whole, and the program goes on without waiting: the
  // pause after a polyline is drawn. Called over and over while it lasts;
  // a backend shows the surface from here if it will, and returns quickly.
  virtual void picture_is_whole() = 0;

  // The program looked for a keystroke and found none: at the end of every
  // pass, with the picture whole, and once after the title should the key
  // that ended its wait make no keystroke. Backends pace the passes here;
  // the headless machine counts it.
  virtual void note_empty_poll() = 0;

  // Blocks until a key event is waiting or the clock reaches deadline_us.
  // kNoDeadline waits for a key event only. The program draws nothing while
  // it waits: what the surface holds stays, and is the picture to show.
  virtual void wait_for_key_event(std::int64_t deadline_us) = 0;

  // The program's keyboard input is for `purpose` from now on; until the
  // first call it is any_key. Called only when it changes. A host that
  // offers keys of its own (a page's on-screen keys) offers those that fit.
  virtual void expect_input(InputPurpose purpose) = 0;

  // The program seeded its random numbers with `seed`, the time of day it
  // read. A recording keeps it; nothing else needs to.
  virtual void note_seed(double seed) = 0;

  // Sounds a square wave of freq_hz for tone_us, then rest_us of silence,
  // starting now; a note already playing is cut off. Returns at once.
  virtual void play_note(double freq_hz, double tone_us, double rest_us) = 0;

  // Silences the speaker at once.
  virtual void stop_sound() = 0;

  // Writes one line of text to the terminal the program was started from,
  // in light grey where that terminal shows colour. `text` carries no line end.
  virtual void write_terminal_line(std::string_view text) = 0;
};

}  // namespace polvane
