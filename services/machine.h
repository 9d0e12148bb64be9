// The state of one running program, below the program flow.
//
// Everything the services keep lives in this record and is passed by
// reference, so several machines can run side by side in one test.
#pragma once

#include <array>
#include <cstdint>

#include "platform/platform.h"

namespace polvane {

enum class Program { polvane, polvane386 };

// The program these services were built for: the one build-time choice.
// Each program's own: defined in services/polvane/ and in services/polvane386/.
Program this_program();
inline bool is_polvane() { return this_program() == Program::polvane; }

struct Console {
  int row = 1;     // 1..30; polvane386 may stand one below its window, a scroll pending
  int column = 1;  // 1..80; polvane may stand at 81, a wrap pending
  std::uint8_t colour = 15;
};

struct Screen {
  Surface surface;
  Console console;
  bool open = false;
};

struct Keystroke {
  std::uint8_t character = 0;
  std::uint8_t scan_code = 0;
};

inline constexpr int kKeyboardBufferSize = 15;  // as many as a PC holds

struct Keyboard {
  std::array<Keystroke, kKeyboardBufferSize> buffer{};
  int first = 0;
  int count = 0;
  std::uint64_t key_downs = 0;  // every key-down so far, modifiers and repeats too
  bool break_requested = false;
  int steps_until_events = 1;  // steps left before the platform is asked for events again: the first step asks
  InputPurpose purpose = InputPurpose::any_key;  // as last told to the platform
};

struct TonePlayer {
  std::int64_t sound_end_us = 0;  // when everything played so far has finished
};

struct Machine {
  explicit Machine(Platform& host);

  Platform& platform;
  Screen screen;
  Keyboard keyboard;
  std::uint32_t random_state;
  TonePlayer tone;
  bool overflow_pending = false;  // polvane386: an overflow waits for the next printed number
  bool key_labels_shown = false;  // polvane's function-key label line, switched by Ctrl+T
  int report_status = -1;         // the status of an error report being shown, else -1
};

}  // namespace polvane
