// Any keys at all into each program's line editor: the value is a 16-bit
// integer, the cursor and every pixel stay in bounds, and the program either
// returns a value or ends by its own rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "services/prompt.h"
#include "services/screen.h"
#include "services/stop.h"

namespace {

struct OutOfKeys {};

std::vector<polvane::KeyEvent> keys_from(const std::uint8_t* data, std::size_t size) {
  std::vector<polvane::KeyEvent> keys;
  for (std::size_t i = 0; i + 1 < size && keys.size() < 2'000; i += 2) {
    const std::uint8_t kind = data[i] % 16, value = data[i + 1];
    if (kind == 0)
      keys.push_back({polvane::KeyEventKind::keystroke, 0, value});  // an extended key
    else if (kind == 1)
      keys.push_back({polvane::KeyEventKind::key_down_only, 0, 0});
    else if (kind == 2 && value < 8)
      keys.push_back({polvane::KeyEventKind::break_request, 0, 0});
    else
      keys.push_back({polvane::KeyEventKind::keystroke, value, 0});
  }
  // Then answers that end any dialogue: Enter, a 0, Enter.
  for (const std::uint8_t c : {std::uint8_t{13}, std::uint8_t{'0'}, std::uint8_t{13}})
    keys.push_back({polvane::KeyEventKind::keystroke, c, 0});
  return keys;
}

void check_bounds(const polvane::Machine& machine) {
  const polvane::Console& console = machine.screen.console;
  if (console.row < 1 || console.row > polvane::kTextRows + 1 || console.column < 1 || console.column > 81)
    std::abort();
  for (const std::uint8_t pixel : machine.screen.surface.pixels) {
    if (pixel > 15) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  polvane::HeadlessPlatform platform;
  auto machine = std::make_unique<polvane::Machine>(platform);
  polvane::open_screen(*machine);
  const std::vector<polvane::KeyEvent> keys = keys_from(data, size);
  std::size_t next = 0;
  platform.driver = [&](polvane::HeadlessMoment moment) {
    if (moment != polvane::HeadlessMoment::blocked) return;
    if (next == keys.size()) throw OutOfKeys{};
    platform.inject(keys[next++]);  // one key each time it waits: the buffer never overflows
  };
  try {
    for (int answer = 0; answer < 2; ++answer) polvane::prompt_integer(*machine, "Range min. n1 (0 = END):");
  } catch (const polvane::ProgramExit&) {
  } catch (const OutOfKeys&) {
  }
  check_bounds(*machine);
  return 0;
}
