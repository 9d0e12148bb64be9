// The desktop program: the program on an SDL2 window. Arguments are ignored.
#include <memory>

#include "app/program.h"
#include "platform/sdl/sdl_platform.h"

int main() {
  const char* title = polvane::this_program() == polvane::Program::polvane ? "polvane" : "polvane386";
  polvane::SdlPlatform platform(title, {});
  return platform.run([](polvane::Platform& host) {
    auto machine = std::make_unique<polvane::Machine>(host);
    return polvane::run_program(*machine);
  });
}
