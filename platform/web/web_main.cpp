// The program in a web page: started by the page's start control, its exit
// status handed back to the page.
#include <emscripten.h>

#include <memory>

#include "app/program.h"
#include "platform/web/web_platform.h"

EM_JS(void, js_program_ended, (int status), { polvane.ended(status); });

int main() {
  static polvane::WebPlatform platform;
  auto machine = std::make_unique<polvane::Machine>(platform);
  const int status = polvane::run_program(*machine);
  js_program_ended(status);
  return status;
}
