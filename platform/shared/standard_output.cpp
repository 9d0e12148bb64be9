#include "platform/shared/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace polvane {

int print_to_standard_output(std::string_view program, std::string_view text) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // Buffered until now: the flush is where a full disk or a closed descriptor shows.
  if (std::fflush(stdout) == 0 && written) return 0;
  const int code = errno != 0 ? errno : EIO;
  std::fprintf(stderr, "%s: write error: %s\n", std::string(program).c_str(), std::strerror(code));
  return 1;
}

}  // namespace polvane
