// polvane's generator: 24 bits of state, seeded from the high bytes of the
// widened time.
#include "services/random.h"

#include <cstdint>

#include "services/bits.h"

namespace polvane {

std::uint32_t initial_random_state() { return 0x050000u; }

void seed_random(Machine& machine, double t) {
  machine.platform.note_seed(t);
  const auto bits = bits_of<std::uint64_t>(t);
  const auto high_word = static_cast<std::uint32_t>((bits >> 32) & 0xFFFFu);
  const auto top_word = static_cast<std::uint32_t>(bits >> 48);
  const std::uint32_t mixed = high_word ^ top_word;
  machine.random_state = (machine.random_state & 0xFFu) | (mixed << 8);
}

double next_random(Machine& machine) {
  machine.random_state =
      static_cast<std::uint32_t>((16'598'013ull * machine.random_state + 12'820'163ull) & 0xFF'FFFFull);
  return static_cast<double>(machine.random_state) / 16'777'216.0;
}

}  // namespace polvane
