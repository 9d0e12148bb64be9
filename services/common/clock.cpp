/*
 * Waits in a loop, because a key event can end one wait before the deadline.
 */
#include "services/clock.h"

#include "services/keyboard.h"

namespace polvane {

void wait_until(Machine& machine, std::int64_t when_us) {
  while (machine.platform.now_us() < when_us) {
    machine.platform.wait_for_key_event(when_us);
    take_key_events(machine);
  }
}

}  // namespace polvane
