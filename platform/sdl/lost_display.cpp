#include "platform/sdl/lost_display.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>

#include "platform/platform.h"

namespace polvane {
namespace {

// As the program ends when it can have no screen.
constexpr int kLostDisplayStatus = static_cast<int>(ErrorNumber::illegal_function_call);

// A display that goes away hangs up all of its connections at once; a crash
// waits this long for ours to say so before it is taken for a crash.
constexpr int kHangUpGraceMs = 2'000;

// Written before the watches are set, read by them.
char lost_message_prefix[128] = "";
std::atomic<bool> ending{false};

// The connections watched, for the crash handler; -1 where none.
struct WatchedConnection {
  std::atomic<int> fd{-1};
  std::atomic<const char*> what{nullptr};
};
WatchedConnection watched[2];
struct sigaction crash_actions_before[2];
constexpr int kCrashSignals[2] = {SIGSEGV, SIGBUS};
std::atomic<int> watches_running{0};

bool hung_up(short revents) { return (revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0; }

void watch(int connection, int stop, const char* what) {
  pollfd fds[2] = {{connection, POLLRDHUP, 0}, {stop, POLLIN, 0}};
  for (;;) {
    if (poll(fds, 2, -1) < 0) continue;
    if (hung_up(fds[0].revents)) end_for_lost_display(what);
    if (fds[1].revents != 0) return;
  }
}

void on_crash(int signal_number) {
  pollfd fds[2];
  const char* whats[2];
  nfds_t count = 0;
  for (WatchedConnection& connection : watched) {
    const int fd = connection.fd.load();
    if (fd < 0) continue;
    fds[count] = {fd, POLLRDHUP, 0};
    whats[count++] = connection.what.load();
  }
  if (count > 0 && poll(fds, count, kHangUpGraceMs) > 0) {
    for (nfds_t i = 0; i < count; ++i) {
      if (hung_up(fds[i].revents)) end_for_lost_display(whats[i]);
    }
  }
  // Not the display's doing: the fault comes again on return, to what was there before.
  for (int i = 0; i < 2; ++i) {
    if (kCrashSignals[i] == signal_number) sigaction(signal_number, &crash_actions_before[i], nullptr);
  }
}

void guard_crashes() {
  struct sigaction guard {};
  guard.sa_handler = &on_crash;
  sigemptyset(&guard.sa_mask);
  for (int i = 0; i < 2; ++i) sigaction(kCrashSignals[i], &guard, &crash_actions_before[i]);
}

void unguard_crashes() {
  for (int i = 0; i < 2; ++i) sigaction(kCrashSignals[i], &crash_actions_before[i], nullptr);
}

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

void start_hang_up_watch(HangUpWatch& watch_record, int connection, const char* what) {
  if (watch_record.connection >= 0) return;
  const int wake = eventfd(0, EFD_CLOEXEC);
  if (wake < 0) return;
  for (WatchedConnection& slot : watched) {
    if (slot.fd.load() >= 0) continue;
    slot.what.store(what);
    slot.fd.store(connection);
    break;
  }
  if (watches_running.fetch_add(1) == 0) guard_crashes();
  watch_record.connection = connection;
  watch_record.wake = wake;
  watch_record.watcher = std::thread(&watch, connection, wake, what);
}

void stop_hang_up_watch(HangUpWatch& watch_record) {
  if (watch_record.connection < 0) return;
  const std::uint64_t one = 1;
  (void)!write(watch_record.wake, &one, sizeof one);
  watch_record.watcher.join();
  close(watch_record.wake);
  for (WatchedConnection& slot : watched) {
    if (slot.fd.load() == watch_record.connection) slot.fd.store(-1);
  }
  if (watches_running.fetch_sub(1) == 1) unguard_crashes();
  watch_record.connection = -1;
  watch_record.wake = -1;
}

}  // namespace polvane
