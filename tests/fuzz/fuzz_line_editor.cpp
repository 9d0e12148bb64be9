// Typing and deleting in each program's line editor: the line it hands on
// is the line a plain model of typing makes of the same keys, cell for cell
// on the screen and as the value read from it; polvane beeps exactly where
// the model's line is full.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/pc_keys.h"
#include "services/font.h"
#include "services/line_value.h"
#include "services/prompt.h"
#include "services/screen.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

struct OutOfKeys {};

enum class Key { character, backspace, del, left, right, home, end, insert, escape };

struct Press {
  Key key;
  char character = 0;
};

constexpr std::string_view kTyped = "0123456789 .+-&%!#EeDdHhOoBbQq7xZ";
constexpr std::uint8_t kFirstCommand = 200;  // bytes from here on are the editing keys
constexpr std::uint8_t kRun = 255;           // a run of digits, to reach the end of the line
constexpr int kRunLength = 50;

std::vector<Press> presses_from(const std::uint8_t* data, std::size_t size) {
  std::vector<Press> presses;
  for (std::size_t i = 0; i < size && i < 1'000; ++i) {
    const std::uint8_t byte = data[i];
    if (byte == kRun) {
      presses.insert(presses.end(), kRunLength, Press{Key::character, '7'});
    } else if (byte >= kFirstCommand) {
      presses.push_back({static_cast<Key>(1 + (byte - kFirstCommand) % 8)});
    } else {
      presses.push_back({Key::character, kTyped[byte % kTyped.size()]});
    }
  }
  return presses;
}

polvane::KeyEvent event_of(const Press& press) {
  const auto extended = [](std::uint8_t scan_code) {
    return polvane::KeyEvent{polvane::KeyEventKind::keystroke, 0, scan_code};
  };
  const auto plain = [](char c) {
    return polvane::KeyEvent{polvane::KeyEventKind::keystroke, static_cast<std::uint8_t>(c), 0};
  };
  switch (press.key) {
    case Key::character: return plain(press.character);
    case Key::backspace: return plain(8);
    case Key::escape: return plain(27);
    case Key::del: return extended(polvane::pc_key::kDelete);
    case Key::left: return extended(polvane::pc_key::kLeft);
    case Key::right: return extended(polvane::pc_key::kRight);
    case Key::home: return extended(polvane::pc_key::kHome);
    case Key::end: return extended(polvane::pc_key::kEnd);
    case Key::insert: return extended(polvane::pc_key::kInsert);
  }
  return plain(0);
}

constexpr std::size_t kLongest = 255;

struct Typed {
  std::string line;
  std::size_t beeps = 0;
};

#ifndef FUZZ_POLVANE386
// polvane: a cursor in the line, overwriting until Ins; a key that would
// make the line longer than it may be is refused with a beep.
Typed typed_by_model(const std::vector<Press>& presses) {
  Typed typed;
  std::string& line = typed.line;
  std::size_t at = 0;
  bool inserting = false;
  const auto put = [&](char c) {
    if (at < line.size() && !inserting) {
      line[at++] = c;
    } else if (line.size() == kLongest) {
      ++typed.beeps;
    } else {
      line.insert(at++, 1, c);
    }
  };
  for (const Press& press : presses) {
    switch (press.key) {
      case Key::character: put(press.character); break;
      case Key::backspace:
        if (at > 0)
          line.erase(--at, 1);
        else if (!line.empty())
          line.erase(0, 1);
        break;
      case Key::del:
        if (at < line.size()) line.erase(at, 1);
        break;
      case Key::left:
        inserting = false;
        at -= at > 0 ? 1 : 0;
        break;
      case Key::right:
        inserting = false;
        if (at < line.size())
          ++at;
        else
          put(' ');
        break;
      case Key::home:
        inserting = false;
        at = 0;
        break;
      case Key::end:
        inserting = false;
        at = line.size();
        break;
      case Key::insert: inserting = !inserting; break;
      case Key::escape:
        inserting = false;
        line.clear();
        at = 0;
        break;
    }
  }
  return typed;
}

#else
// polvane386: only the end of the line moves; any extended key but Left is
// stored as a 0, and a full line ignores what comes.
Typed typed_by_model(const std::vector<Press>& presses) {
  Typed typed;
  std::string& line = typed.line;
  for (const Press& press : presses) {
    if (press.key == Key::backspace || press.key == Key::left) {
      if (!line.empty()) line.pop_back();
    } else if (press.key == Key::escape) {
      line.clear();
    } else if (line.size() < kLongest) {
      line += press.key == Key::character ? press.character : '\0';
    }
  }
  return typed;
}
#endif

constexpr std::string_view kPrompt = "Range min. n1 (0 = END):";
constexpr std::uint8_t kInk = 11;

// The cell at a place in the prompt and line after it, counted from the top left.
bool cell_shows(const polvane::Surface& surface, std::size_t place, char shown) {
  const int left = static_cast<int>(place % polvane::kTextColumns) * polvane::kCellWidth;
  const int top = static_cast<int>(place / polvane::kTextColumns) * polvane::kCellHeight;
  const polvane::Glyph8x16& glyph = polvane::kFont8x16[static_cast<std::uint8_t>(shown)];
  for (int y = 0; y < polvane::kCellHeight; ++y) {
    for (int x = 0; x < polvane::kCellWidth; ++x) {
      const bool ink = (glyph[static_cast<std::size_t>(y)] & (0x80u >> x)) != 0;
      const std::uint8_t pixel =
          surface.pixels[static_cast<std::size_t>((top + y) * polvane::kSurfaceWidth + left + x)];
      if (pixel != (ink ? kInk : 0)) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<Press> presses = presses_from(data, size);
  const Typed expected = typed_by_model(presses);

  polvane::HeadlessPlatform platform;
  auto machine = std::make_unique<polvane::Machine>(platform);
  polvane::open_screen(*machine);
  polvane::set_colour(*machine, kInk);
  std::size_t next = 0;
  platform.driver = [&](polvane::HeadlessMoment moment) {
    if (moment != polvane::HeadlessMoment::blocked) return;
    if (next > presses.size()) throw OutOfKeys{};  // asked again: the first line was refused
    platform.inject(next < presses.size() ? event_of(presses[next])
                                          : polvane::KeyEvent{polvane::KeyEventKind::keystroke, 13, 0});
    ++next;
  };
  bool answered = false;
  std::int16_t value = 0;
  try {
    value = polvane::prompt_integer(*machine, kPrompt);
    answered = true;
  } catch (const OutOfKeys&) {
  }
  require(next == presses.size() + 1);  // every key taken, then Enter

  // The prompt and the line, then blanks to the end of the line's last row.
  const std::string shown = std::string(kPrompt) + expected.line;
  const std::size_t row_end =
      (shown.size() + polvane::kTextColumns - 1) / polvane::kTextColumns * polvane::kTextColumns;
  for (std::size_t place = 0; place < row_end; ++place)
    require(cell_shows(machine->screen.surface, place, place < shown.size() ? shown[place] : ' '));

#ifdef FUZZ_POLVANE386
  require(answered && value == polvane::read_line_value(expected.line));
#else
  const polvane::CheckedValue checked = polvane::check_line_value(expected.line);
  require(answered == (checked.verdict == polvane::LineVerdict::accepted));
  if (answered) require(value == checked.value);
#endif
  require(platform.notes().size() == expected.beeps);
  return 0;
}
