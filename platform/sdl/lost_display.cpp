#include "platform/sdl/lost_display.h"

#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/platform.h"

namespace polvane {
namespace {

// As the program ends when it can have no screen.
constexpr int kLostDisplayStatus = static_cast<int>(ErrorNumber::illegal_function_call);

// Written before the watches are set, read by them.
char lost_message_prefix[128] = "";
std::atomic<bool> ending{false};

}  // namespace

void name_lost_display_program(const std::string& program) {
  const std::string prefix = program + ": lost the display: ";
  std::strncpy(lost_message_prefix, prefix.c_str(), sizeof lost_message_prefix - 1);
}

void end_for_lost_display(const char* what) {
  if (ending.exchange(true)) {
    for (;;) pause();
  }
  const auto say = [](const char* text) { (void)!write(STDERR_FILENO, text, std::strlen(text)); };
  say(lost_message_prefix);
  say(what);
  say("\n");
  _exit(kLostDisplayStatus);
}

}  // namespace polvane
