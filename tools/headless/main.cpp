// The recorder of one program: runs it on the headless machine from a script
// and writes the pictures and the event log. Started through polvane-headless.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <string>

#include "platform/shared/pace.h"
#include "tools/headless/movie.h"
#include "tools/headless/movie_pace.h"
#include "tools/headless/output_files.h"
#include "tools/headless/recording.h"
#include "tools/headless/stop_signals.h"
#include "tools/headless/usage.h"

namespace {

constexpr int kFailure = 1;
constexpr int kUsageError = 2;
constexpr std::int64_t kMovieEndHoldCs = 300;  // the last picture stays three seconds before the loop

// A file the run could not write: the run stops, and the message says why.
struct OutputFailure {
  std::string message;
};

// A closed standard descriptor would be given to the first file opened, and
// what is meant for the terminal would land in that file: each gets
// /dev/null instead, the lowest free descriptor and so the one missing.
bool open_standard_descriptors() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) continue;
    if (::open("/dev/null", O_RDWR) != descriptor) return false;
  }
  return true;
}

// Values from the call or the script may hold anything: shown escaped.
void tell(const std::string& message) {
  std::fprintf(stderr, "polvane-headless: %s\n", polvane::printable(message).c_str());
}

int usage(const std::string& message) {
  tell(message);
  std::fputs(polvane::kRecorderUsage, stderr);
  return kUsageError;
}

int failure(const std::string& message) {
  tell(message);
  return kFailure;
}

// A number from low up to, not including, high.
bool parse_real(const std::string& text, double low, double high, double& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  return end != text.c_str() && *end == '\0' && errno == 0 && value >= low && value < high;
}

bool read_script(const std::string& path, std::vector<polvane::ScriptStep>& steps, std::string& error) {
  std::error_code status;
  if (std::filesystem::is_directory(path, status)) {
    error = "cannot read the script " + path + ": it is a folder";
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot read the script " + path + ": " + std::strerror(errno);
    return false;
  }
  polvane::ScriptError script_error;
  if (!polvane::read_script(file, 1, steps, script_error)) {
    error = "script line " + std::to_string(script_error.line) + ": " + script_error.message;
    return false;
  }
  if (file.bad()) {
    error = "cannot read the script " + path;
    return false;
  }
  return true;
}

int record(int argc, char** argv) {
  std::vector<polvane::ScriptStep> script;
  bool have_script = false;
  polvane::RecordingOptions options;
  options.stop_signal = &polvane::stop_signal_received();
  std::string out_dir = ".";
  std::string movie_path;
  polvane::MoviePace pace;
  bool pace_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (i + 1 >= argc) return usage("missing value for " + option);
    const std::string value = argv[++i];
    double seconds = 0;
    if (option == "--program") {
      continue;  // chosen by the front; this recorder runs the program it was built with
    } else if (option == "--time") {
      if (!parse_real(value, 0, 86'400, seconds))
        return usage("--time takes seconds since midnight, 0 to below 86400");
      options.start_us = static_cast<std::int64_t>(std::llround(seconds * 1e6));
    } else if (option == "--limit") {
      // Up to a year of virtual time: far beyond any run, well inside the clock's range.
      if (!parse_real(value, 0, 366.0 * 86'400, seconds) || seconds <= 0) {
        return usage("--limit takes seconds of virtual time, above 0 and below a year");
      }
      options.limit_us = static_cast<std::int64_t>(std::llround(seconds * 1e6));
    } else if (option == "--script" || option == "--keys") {
      if (have_script) return usage("give either --script or --keys, once");
      have_script = true;
      std::string error;
      if (option == "--keys") {
        // The script `wait` then `keys TEXT`: typing starts once the title waits,
        // since a key typed before that wait does not end it.
        polvane::ScriptError key_error;
        if (!polvane::parse_script_line("wait", 1, script, key_error) ||
            !polvane::parse_script_line("keys " + value, 2, script, key_error)) {
          return usage("--keys: " + key_error.message);
        }
      } else if (!read_script(value, script, error)) {
        return usage(error);
      }
    } else if (option == "--pace") {
      const std::optional<int> passes_a_second = polvane::parse_pace(value);
      if (!passes_a_second) return usage("--pace takes max or passes a second, 1 to 100000");
      options.pace = *passes_a_second;
      pace.passes_in_run_time = options.pace > 0;
    } else if (option == "--movie") {
      if (value.empty()) return usage("--movie takes a file name");
      movie_path = value;
    } else if (option == "--movie-fps") {
      // A GIF counts its delays in hundredths of a second.
      if (!parse_real(value, 0, 100.000001, pace.fps) || pace.fps < 1) {
        return usage("--movie-fps takes frames a second, 1 to 100");
      }
      pace_given = true;
    } else if (option == "--movie-passes") {
      char* end = nullptr;
      errno = 0;
      pace.passes_per_frame = std::strtoll(value.c_str(), &end, 10);
      if (end == value.c_str() || *end != '\0' || errno != 0 || pace.passes_per_frame < 1) {
        return usage("--movie-passes takes a whole number of passes, 1 or more");
      }
      pace_given = true;
    } else if (option == "--out") {
      if (value.empty()) return usage("--out takes a folder name");
      out_dir = value;
    } else {
      return usage("unknown option " + option);
    }
  }

  if (pace_given && movie_path.empty()) return usage("--movie-fps and --movie-passes pace a --movie");

  std::vector<std::string> outputs;
  for (const std::string& name : polvane::own_output_names(script)) {
    outputs.push_back(out_dir + "/" + name);
    // Each would replace the other, and the log it was writing.
    if (!movie_path.empty() && polvane::same_file_name(movie_path, outputs.back())) {
      tell("--movie " + movie_path + " is the run's own " + name);
      return kUsageError;
    }
  }
  if (!movie_path.empty()) outputs.push_back(movie_path);
  // What no output may replace is found before the run, which would end there.
  for (const std::string& output : outputs) {
    std::string error;
    if (!polvane::check_output_name(output, error)) return failure(error);
  }

  std::error_code made;
  std::filesystem::create_directories(out_dir, made);
  if (made) return failure("cannot make the folder " + out_dir + ": " + made.message());
  // Each picture is written when it is taken: a long run holds none of them.
  options.on_snap = [&](const std::string& name, const polvane::Surface& surface) {
    std::string error;
    if (!polvane::write_picture(out_dir, name, surface, error)) throw OutputFailure{error};
  };

  // The log is written as the run goes, so a long run keeps none of it; the
  // movie keeps two screens, whatever its length.
  polvane::OutputFile log;
  const auto movie = std::make_unique<polvane::Movie>();
  {
    std::string error;
    if (!polvane::open_output(log, out_dir + "/" + polvane::kEventLogName, error) ||
        (!movie_path.empty() && !polvane::start_movie(*movie, movie_path, error))) {
      polvane::discard_output(log);
      return failure(error);
    }
  }
  options.on_event = [&](const std::string& line) {
    polvane::append_output(log, line);
    polvane::append_output(log, "\n");
  };
  if (!movie_path.empty()) {
    options.on_frame = [&](const polvane::Surface& surface, std::int64_t elapsed_us, polvane::FrameMoment moment) {
      const auto at_cs = polvane::movie_frame_time_cs(pace, elapsed_us, moment == polvane::FrameMoment::pass);
      std::string frame_error;
      if (at_cs && !polvane::offer_frame(*movie, surface, *at_cs, frame_error)) throw OutputFailure{frame_error};
    };
  }

  try {
    const polvane::Recording recording = polvane::record_run(script, options);
    std::string error;
    if (!movie_path.empty() && !polvane::finish_movie(*movie, kMovieEndHoldCs, error)) throw OutputFailure{error};
    for (const std::string& line : recording.terminal_lines) {
      std::fprintf(stderr, "%s\n", polvane::printable(line).c_str());
    }
    if (!polvane::close_output(log, error)) throw OutputFailure{error};
    if (recording.limit_reached) tell("limit reached");
    if (recording.stopped_by_signal != 0) {
      tell("stopped by signal " + polvane::signal_name(recording.stopped_by_signal));
    }
    return recording.status;
  } catch (const OutputFailure& output_failure) {
    polvane::abandon_movie(*movie);
    polvane::discard_output(log);
    return failure(output_failure.message);
  } catch (...) {
    polvane::abandon_movie(*movie);
    polvane::discard_output(log);
    throw;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!open_standard_descriptors()) return kFailure;  // with nowhere to say so
  polvane::catch_stop_signals();
  try {
    return record(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("polvane-headless: out of memory\n", stderr);
    return kFailure;
  }
}
