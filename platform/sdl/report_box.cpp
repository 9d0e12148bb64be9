#include "platform/sdl/report_box.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>

namespace polvane {

bool report_box_wanted() { return isatty(STDERR_FILENO) == 0 && std::getenv(kNoReportBoxVariable) == nullptr; }

void show_report_box(const std::string& program, const std::vector<std::string>& lines) {
  std::string message;
  std::string first;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    if (first.empty()) first = line;
    message += line + "\n";
  }
  if (message.empty()) return;
  message.pop_back();
  const std::string title = program + ": " + first;
  const SDL_MessageBoxButtonData ok = {
      SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"};
  const SDL_MessageBoxData box = {SDL_MESSAGEBOX_ERROR, nullptr, title.c_str(), message.c_str(), 1, &ok, nullptr};
  int pressed = 0;
  SDL_ShowMessageBox(&box, &pressed);  // without a display there is no box, and the terminal line stays
}

}  // namespace polvane
