/*
 * Moves the platform's key events into a ring of keystrokes kept in the machine and hands them out
 * to readers. Polling and waiting readers alike first drain the platform through take_key_events,
 * so the buffer is current before it is examined. The waiting ones then alternate a break check, a
 * platform wait and another drain.
 */
#include "services/keyboard.h"

#include "services/breaks.h"
#include "services/step.h"
#include "services/stop.h"
#include "services/tone.h"

namespace polvane {
namespace {

void push_keystroke(Machine& machine, Keystroke keystroke) {
  Keyboard& keyboard = machine.keyboard;
  if (keyboard.count == kKeyboardBufferSize) {
    beep(machine);  // as a PC does when its buffer is full: the key is refused, audibly
    return;
  }
  // The free slot follows the waiting keystrokes and wraps: with first 13 and count 4 it is 17 %
  // 15 = 2.
  keyboard.buffer[static_cast<std::size_t>((keyboard.first + keyboard.count) % kKeyboardBufferSize)] = keystroke;
  ++keyboard.count;
}

// Needs count above 0, which both callers test first; on an empty ring count would go negative.
Keystroke pop_keystroke(Keyboard& keyboard) {
  const Keystroke keystroke = keyboard.buffer[static_cast<std::size_t>(keyboard.first)];
  keyboard.first = (keyboard.first + 1) % kKeyboardBufferSize;
  --keyboard.count;
  return keystroke;
}

}  // namespace

void take_key_events(Machine& machine) {
  machine.keyboard.steps_until_events = kStepsBetweenEvents;
  KeyEvent event;
  while (machine.platform.next_key_event(event)) {
    switch (event.kind) {
      case KeyEventKind::keystroke:
        ++machine.keyboard.key_downs;
        // The scan code is kept only when the character is 0, matching the two-byte form key_text
        // builds.
        push_keystroke(machine, {event.character, event.character == 0 ? event.scan_code : std::uint8_t{0}});
        break;
      case KeyEventKind::key_down_only: ++machine.keyboard.key_downs; break;
      case KeyEventKind::break_request:
        ++machine.keyboard.key_downs;
        machine.keyboard.break_requested = true;
        // Ends the countdown early, so the break is acted on without waiting out the remaining
        // steps.
        if (breaks_stop_steps()) machine.keyboard.steps_until_events = 0;
        break;
      case KeyEventKind::close_request: end_now(machine);
    }
  }
}

std::string key_text(Keystroke keystroke) {
  std::string text(1, static_cast<char>(keystroke.character));
  if (keystroke.character == 0) text += static_cast<char>(keystroke.scan_code);
  return text;
}

void wait_key_press(Machine& machine) {
  take_key_events(machine);
  // Taken after the drain, so key-downs already queued are not mistaken for a new one.
  const std::uint64_t key_downs_before = machine.keyboard.key_downs;
  for (;;) {
    check_break_at(machine, BreakPoint::waiting);
    if (machine.keyboard.key_downs != key_downs_before) return;
    machine.platform.wait_for_key_event(kNoDeadline);
    take_key_events(machine);
  }
}

std::string read_key(Machine& machine) {
  take_key_events(machine);
  if (machine.keyboard.count == 0) {
    machine.platform.note_empty_poll();
    return {};
  }
  check_break_at(machine, BreakPoint::read);
  return key_text(pop_keystroke(machine.keyboard));
}

bool take_keystroke(Machine& machine, Keystroke& keystroke) {
  take_key_events(machine);
  if (machine.keyboard.count == 0) return false;
  check_break_at(machine, BreakPoint::read);
  keystroke = pop_keystroke(machine.keyboard);
  return true;
}

Keystroke wait_keystroke(Machine& machine) {
  Keystroke keystroke;
  while (!take_keystroke(machine, keystroke)) {
    check_break_at(machine, BreakPoint::waiting);
    machine.platform.wait_for_key_event(kNoDeadline);
  }
  return keystroke;
}

void expect_input(Machine& machine, InputPurpose purpose) {
  if (machine.keyboard.purpose == purpose) return;
  machine.keyboard.purpose = purpose;
  machine.platform.expect_input(purpose);
}

void flush_keyboard(Machine& machine) {
  take_key_events(machine);
  // Only keystrokes are dropped: key_downs and a pending break request survive.
  machine.keyboard.count = 0;
  machine.keyboard.first = 0;
}

}  // namespace polvane
