// The recorder's options, read the same way by the front, which picks the
// recorder, and by the recorder, which reads the rest: each takes a value,
// after '=' or as the next argument, whatever that is. And what the messages
// of either may show of what the call or the script hold.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace polvane {

// What a run gets when the call does not say, as the help tells it.
// A GIF counts its delays in hundredths of a second.
inline constexpr int kFewestMovieFps = 1;
inline constexpr int kMostMovieFps = 100;
inline constexpr int kDefaultMovieFps = 25;
// A frame a pass: a polyline of 10 or 20 points straightens within about two
// to five seconds of movie.
inline constexpr std::int64_t kDefaultMoviePasses = 1;

enum class CallOption { program, time, script, keys, out, limit, pace, movie, movie_fps, movie_passes };

struct KnownCallOption {
  std::string_view name;
  CallOption option;
};

inline constexpr KnownCallOption kCallOptions[] = {
    {"--program", CallOption::program},
    {"--time", CallOption::time},
    {"--script", CallOption::script},
    {"--keys", CallOption::keys},
    {"--out", CallOption::out},
    {"--limit", CallOption::limit},
    {"--pace", CallOption::pace},
    {"--movie", CallOption::movie},
    {"--movie-fps", CallOption::movie_fps},
    {"--movie-passes", CallOption::movie_passes},
};

// One word of the call with its value, if it takes one.
struct CallWord {
  enum class Kind { option, help, version, mistake } kind = Kind::mistake;
  const KnownCallOption* option = nullptr;  // for an option
  std::string value;                        // an option's; for a mistake, what is wrong
};

// Reads the word at argv[at], and the value after it if it takes one, moving
// `at` onto the last word read.
CallWord read_call_word(int argc, const char* const* argv, int& at);

// `text` as it may be shown on a terminal: controls and bytes outside
// printable ASCII become \xNN escapes.
std::string printable(std::string_view text);

// "1 to 100": the frames a second a movie may take.
std::string movie_fps_range_text();

}  // namespace polvane
