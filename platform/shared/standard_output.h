// What a program prints on its standard output before it ends, as --help and
// --version do: a full disk or a closed output is a failure, said on
// standard error, never a silent success.
#pragma once

#include <string_view>

namespace polvane {

// Writes `text` to standard output and flushes it: 0 when all of it went,
// else 1 with "PROGRAM: write error: REASON" on standard error.
int print_to_standard_output(std::string_view program, std::string_view text);

}  // namespace polvane
