#include "platform/sdl/report_box.h"

#include <SDL.h>
#include <dirent.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>

namespace polvane {
namespace {

std::atomic<bool> box_showing{false};
std::atomic<bool> box_closed{false};
// SDL tries its own X box first and zenity after it, each in a child of its
// own: with an X server the first is the box, and one destroyed from outside
// or killed would come back as the second.
std::atomic<int> box_attempts{0};
std::atomic<bool> first_attempt_is_the_box{false};

void on_fork_in_parent_before() {
  if (box_showing.load()) box_attempts.fetch_add(1);
}

// In the child SDL forks for the box: it inherits the program's blocked
// signals, which would make it deaf to a terminate signal, and it would
// stay on screen if the program were killed.
void on_fork_in_child() {
  if (!box_showing.load()) return;
  if (box_closed.load()) _exit(0);
  if (first_attempt_is_the_box.load() && box_attempts.load() > 1) _exit(1);
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // the main thread, which forked, lives until the program ends
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Every child of ours, from every thread's list of them.
void kill_children() {
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return;
  while (const dirent* task = readdir(tasks)) {
    if (task->d_name[0] == '.') continue;
    std::ifstream children(std::string("/proc/self/task/") + task->d_name + "/children");
    for (pid_t child = 0; children >> child;) kill(child, SIGKILL);
  }
  closedir(tasks);
}

}  // namespace

bool report_box_wanted() { return isatty(STDERR_FILENO) == 0 && std::getenv(kNoReportBoxVariable) == nullptr; }

void show_report_box(const std::string& program, const std::vector<std::string>& lines) {
  std::string message;
  for (const std::string& line : lines) {
    if (!line.empty() || !message.empty()) message += line + "\n";  // the terminal's opening blank is not the box's
  }
  if (message.empty()) return;
  message.pop_back();
  static std::once_flag fork_watch;
  std::call_once(fork_watch, [] { pthread_atfork(&on_fork_in_parent_before, nullptr, &on_fork_in_child); });
  const char* display = std::getenv("DISPLAY");
  first_attempt_is_the_box.store(display != nullptr && display[0] != '\0');
  box_attempts.store(0);
  box_showing.store(true);
  if (box_closed.load()) return;
  const SDL_MessageBoxButtonData ok = {
      SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"};
  const SDL_MessageBoxData box = {SDL_MESSAGEBOX_ERROR, nullptr, program.c_str(), message.c_str(), 1, &ok, nullptr};
  int pressed = 0;
  SDL_ShowMessageBox(&box, &pressed);  // without a display there is no box, and the terminal line stays
  box_showing.store(false);
}

// A child forked after this sees the flag and leaves at once; one forked
// before is found among our children.
void close_report_box() {
  box_closed.store(true);
  if (box_showing.load()) kill_children();
}

}  // namespace polvane
