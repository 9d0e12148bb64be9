// The keyboard buffer, key texts and the wait for a key press.
#include "services/keyboard.h"

#include <gtest/gtest.h>

#include "platform/pc_keys.h"
#include "tests/support/machine_fixture.h"

namespace polvane {
namespace {

// Follows injected keystrokes from the headless platform to the key texts read_key returns, and
// checks what ends wait_key_press and what a full buffer does. Each test opens its own machine.
// press hands its event to the platform, not to the machine, so the machine must look at its
// events before a key counts.
class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { test.open(); }
  Machine& machine() { return *test.machine; }
  void press(std::uint8_t character, std::uint8_t scan_code = 0) {
    test.platform.inject({KeyEventKind::keystroke, character, scan_code});
  }
  // Runs the machine's wait with `typed_meanwhile` arriving while it blocks.
  void wait_while_typing(std::vector<KeyEvent> typed_meanwhile) {
    // Keys arrive only once the wait has blocked, so they cannot pass for keys already waiting.
    // Each further block would inject the whole list again.
    test.platform.driver = [this, typed_meanwhile](HeadlessMoment moment) {
      if (moment != HeadlessMoment::blocked) return;
      for (const KeyEvent& key : typed_meanwhile) test.platform.inject(key);
    };
    wait_key_press(machine());
    // Left in place, the driver would type the same keys at any later block.
    test.platform.driver = nullptr;
  }
  testing::TestMachine test;
};

TEST_F(KeyboardTest, KeyTextsOfOrdinaryAndExtendedKeys) {
  press('a');
  press(13);
  press(27);
  press(' ');
  press(0, pc_key::kF1);
  EXPECT_EQ(read_key(machine()), "a");
  EXPECT_EQ(read_key(machine()), "\r");
  EXPECT_EQ(read_key(machine()), "\x1b");
  EXPECT_EQ(read_key(machine()), " ");
  // The explicit length 2 is needed: built from the pointer alone, the string would end at its
  // leading zero byte.
  EXPECT_EQ(read_key(machine()), std::string("\0;", 2));  // 0 and 59
  EXPECT_EQ(read_key(machine()), "");
}

TEST_F(KeyboardTest, EveryByteAndEveryScanCodeReadsBackAsItsKeyText) {
  for (int code = 0; code < 256; ++code) {
    press(static_cast<std::uint8_t>(code));
    // Code 0 is the exception: with scan code 0 it reads as two zero bytes, where 65 reads as the
    // single byte "A".
    EXPECT_EQ(read_key(machine()), std::string(1, static_cast<char>(code)).append(code == 0 ? 1 : 0, '\0')) << code;
    press(0, static_cast<std::uint8_t>(code));
    EXPECT_EQ(read_key(machine()), std::string(1, '\0') + static_cast<char>(code)) << "scan " << code;
  }
}

TEST_F(KeyboardTest, ReadKeyOnAnEmptyBufferReturnsAtOnce) {
  const std::uint64_t polls = test.platform.empty_polls();
  EXPECT_EQ(read_key(machine()), "");
  EXPECT_EQ(test.platform.empty_polls(), polls + 1);
  EXPECT_EQ(test.platform.blocks(), 0u);
}

TEST_F(KeyboardTest, WaitEndsOnTheNextPressAndConsumesNothing) {
  wait_while_typing({{KeyEventKind::keystroke, 'a', 0}});
  EXPECT_EQ(read_key(machine()), "a");
}

TEST_F(KeyboardTest, LoneShiftEndsTheWaitAndLeavesTheBufferEmpty) {
  wait_while_typing({{KeyEventKind::key_down_only, 0, 0}});
  EXPECT_EQ(read_key(machine()), "");
}

TEST_F(KeyboardTest, KeyWaitingBeforeTheWaitDoesNotEndIt) {
  press('x');
  wait_while_typing({{KeyEventKind::keystroke, 'y', 0}});
  // Had the waiting x ended the wait, there would be no block and y would never arrive.
  EXPECT_EQ(test.platform.blocks(), 1u);
  EXPECT_EQ(read_key(machine()), "x");
  EXPECT_EQ(read_key(machine()), "y");
}

TEST_F(KeyboardTest, AFullBufferRefusesTheNextKeyWithABeep) {
  for (int i = 0; i < kKeyboardBufferSize + 3; ++i) press(static_cast<std::uint8_t>('a' + i));
  take_key_events(machine());
  // One beep for each of the three keys past the buffer's size; the reads below show that the
  // earliest keys are the ones kept.
  EXPECT_EQ(test.platform.notes().size(), 3u);
  for (int i = 0; i < kKeyboardBufferSize; ++i) {
    EXPECT_EQ(read_key(machine()), std::string(1, static_cast<char>('a' + i)));
  }
  EXPECT_EQ(read_key(machine()), "");
}

}  // namespace
}  // namespace polvane
