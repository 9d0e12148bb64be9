// The recorder's usage line, the same from the front and from each recorder.
#pragma once

namespace polvane {

inline constexpr char kRecorderUsage[] =
    "Usage: polvane-headless --program polvane|polvane386 [--time SECONDS] "
    "[--script FILE | --keys TEXT] [--out DIR] [--limit SECONDS] [--pace P]\n"
    "       [--movie FILE.gif [--movie-fps F] [--movie-passes P]]\n"
    "       polvane-headless --help | --version\n";

}  // namespace polvane
