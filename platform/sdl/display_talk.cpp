#include "platform/sdl/display_talk.h"

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace polvane {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Longer than any answer the window's thread gives with a live display, on
// a busy machine too; with the asking, within the second a person waits for
// a program to end.
constexpr milliseconds kNoAnswer{500};
// As long as the window may take to close after the signal.
constexpr milliseconds kAskFor{450};
constexpr milliseconds kLookEvery{10};

std::atomic<std::uint64_t> asked{0};
std::atomic<std::uint64_t> answered{0};
std::atomic<bool> talk_over{false};

}  // namespace

void answer_display_talk_question() { answered.store(asked.load()); }

void display_talk_over() { talk_over.store(true); }

void end_if_display_never_answers(const std::atomic<int>& status, const std::function<void()>& wake) {
  const auto ask_until = steady_clock::now() + kAskFor;
  while (!talk_over.load() && steady_clock::now() < ask_until) {
    const std::uint64_t question = asked.fetch_add(1) + 1;
    wake();
    const auto no_answer_at = steady_clock::now() + kNoAnswer;
    while (answered.load() < question && !talk_over.load()) {
      if (steady_clock::now() >= no_answer_at) _exit(status.load());
      std::this_thread::sleep_for(kLookEvery);
    }
    std::this_thread::sleep_for(kLookEvery);
  }
}

}  // namespace polvane
