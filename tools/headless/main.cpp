// The recorder of one program: runs it on the headless machine from a script
// and writes the pictures and the event log. Started through polvane-headless.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shared/pace.h"
#include "tools/headless/call_options.h"
#include "tools/headless/movie.h"
#include "tools/headless/movie_pace.h"
#include "tools/headless/output_files.h"
#include "tools/headless/recording.h"
#include "tools/headless/stop_signals.h"
#include "tools/headless/usage.h"

namespace {

constexpr int kFailure = 1;
constexpr int kUsageError = 2;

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

// What the call asks for.
struct Call {
  std::vector<polvane::ScriptStep> script;
  bool have_script = false;
  polvane::RecordingOptions options;  // the clock, the limit and the pace; the callbacks come at the run
  std::string out_dir = ".";
  std::string movie_path;
  polvane::MoviePace pace;
  bool pace_given = false;           // --movie-fps or --movie-passes
  std::int64_t keys_advance_us = 0;  // what the --keys text's <advance> waits add up to
};

// A movie is a GIF, whatever its name's case; and so it is none of the run's
// own files, which would replace it or be replaced.
bool is_gif_name(const std::string& name) {
  constexpr std::string_view kExtension = ".gif";
  const std::filesystem::path file_name = std::filesystem::path(name).filename();
  if (file_name.string().size() <= kExtension.size()) return false;
  std::string extension = file_name.extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == kExtension;
}

// The script `wait` then `keys TEXT`: typing starts once the title waits,
// since a key typed before that wait does not end it.
bool keys_script(const std::string& text, Call& call, std::string& error) {
  std::vector<polvane::ScriptStep>& steps = call.script;
  if (!polvane::check_typed_text(text, error, call.keys_advance_us)) {
    error = "--keys: " + error;
    return false;
  }
  polvane::ScriptError key_error;
  if (polvane::parse_script_line("wait", 1, steps, key_error) &&
      polvane::parse_script_line("keys " + text, 2, steps, key_error)) {
    return true;
  }
  error = "--keys: " + key_error.message;
  return false;
}

// Reads one option's value into the call: "" when it is right, else what is wrong.
std::string read_option(polvane::CallOption option, const std::string& value, Call& call) {
  using polvane::CallOption;
  double seconds = 0;
  std::string error;
  switch (option) {
    case CallOption::program: break;  // chosen by the front; this recorder runs the program it was built with
    case CallOption::time:
      if (!parse_real(value, 0, 86'400, seconds)) return "--time takes seconds since midnight, 0 to below 86400";
      call.options.start_us = static_cast<std::int64_t>(std::llround(seconds * 1e6));
      break;
    case CallOption::limit:
      // Up to a year of virtual time: far beyond any run, well inside the clock's range.
      if (!parse_real(value, 0, 366.0 * 86'400, seconds) || seconds <= 0) {
        return "--limit takes seconds of virtual time, above 0 and below a year";
      }
      call.options.limit_us = static_cast<std::int64_t>(std::llround(seconds * 1e6));
      break;
    case CallOption::script:
    case CallOption::keys:
      if (call.have_script) return "give either --script or --keys, once";
      call.have_script = true;
      if (option == CallOption::keys ? !keys_script(value, call, error) : !read_script(value, call.script, error)) {
        return error;
      }
      break;
    case CallOption::pace: {
      const std::optional<int> passes_a_second = polvane::parse_pace(value);
      if (!passes_a_second) return "--pace takes max or passes a second, " + polvane::pace_range_text();
      call.options.pace = *passes_a_second;
      call.pace.passes_in_run_time = call.options.pace > 0;
      break;
    }
    case CallOption::movie:
      if (!is_gif_name(value)) return "--movie takes a file name ending in .gif, not " + value;
      call.movie_path = value;
      break;
    case CallOption::movie_fps:
      if (!parse_real(value, 0, polvane::kMostMovieFps + 1e-6, call.pace.fps) ||
          call.pace.fps < polvane::kFewestMovieFps) {
        return "--movie-fps takes frames a second, " + polvane::movie_fps_range_text();
      }
      call.pace_given = true;
      break;
    case CallOption::movie_passes: {
      char* end = nullptr;
      errno = 0;
      call.pace.passes_per_frame = std::strtoll(value.c_str(), &end, 10);
      if (end == value.c_str() || *end != '\0' || errno != 0 || call.pace.passes_per_frame < 1) {
        return "--movie-passes takes a whole number of passes, 1 or more";
      }
      call.pace_given = true;
      break;
    }
    case CallOption::out:
      if (value.empty()) return "--out takes a folder name";
      call.out_dir = value;
      break;
  }
  return "";
}

// The whole call: "" when it is right, else the first thing wrong with it.
std::string read_call(int argc, char** argv, Call& call) {
  std::set<polvane::CallOption> given;
  for (int i = 1; i < argc; ++i) {
    const polvane::CallWord word = polvane::read_call_word(argc, argv, i);
    // The front answers --help and --version itself: here they are no option.
    if (word.kind != polvane::CallWord::Kind::option) {
      return word.kind == polvane::CallWord::Kind::mistake ? word.value
                                                           : "unknown option '" + std::string(argv[i]) + "'";
    }
    if (!given.insert(word.option->option).second) return std::string(word.option->name) + " is given twice";
    if (std::string error = read_option(word.option->option, word.value, call); !error.empty()) return error;
  }
  if (call.pace_given && call.movie_path.empty()) return "--movie-fps and --movie-passes pace a --movie";
  // A run the keys' own waits would take past its limit could never be typed to its end.
  if (call.keys_advance_us > call.options.limit_us) {
    return "--keys waits " + polvane::seconds_text(call.keys_advance_us) + " s in all (<advance S>), beyond --limit " +
           polvane::seconds_text(call.options.limit_us) + " s";
  }
  return "";
}

// The folder `path` names, resolved however it is written, so that x, ./x
// and x/ are one.
std::filesystem::path resolved_folder(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(path.empty() ? "." : path, error);
  if (error) resolved = std::filesystem::absolute(path, error).lexically_normal();
  return resolved.has_filename() ? resolved : resolved.parent_path();
}

std::filesystem::path movie_folder(const Call& call) {
  const std::filesystem::path folder = std::filesystem::path(call.movie_path).parent_path();
  return folder.empty() ? "." : folder;
}

// The movie goes into a folder that is there, or that the run makes as its
// --out: "" when it does, else what is wrong.
std::string missing_movie_folder(const Call& call) {
  if (call.movie_path.empty()) return "";
  const std::filesystem::path folder = movie_folder(call);
  std::error_code status;
  if (std::filesystem::is_directory(folder, status) || resolved_folder(folder) == resolved_folder(call.out_dir)) {
    return "";
  }
  return "--movie " + call.movie_path + ": there is no folder " + folder.string();
}

// What no output may replace is found before the run, which would end there.
bool check_outputs(const Call& call, std::string& error) {
  for (const std::string& name : polvane::own_output_names(call.script)) {
    if (!polvane::check_output_name(call.out_dir + "/" + name, error)) return false;
  }
  return call.movie_path.empty() || polvane::check_output_name(call.movie_path, error);
}

// The log is written as the run goes, so a long run keeps none of it; the
// movie keeps two screens, whatever its length. Whatever ends the run before
// they are finished, a failure or an exception, leaves neither behind.
struct RunFiles {
  polvane::OutputFile log;
  std::unique_ptr<polvane::Movie> movie = std::make_unique<polvane::Movie>();
  polvane::MoviePace movie_pace;  // the call's, with where the movie's clock stands

  RunFiles() = default;
  RunFiles(const RunFiles&) = delete;
  RunFiles& operator=(const RunFiles&) = delete;
  ~RunFiles() {
    polvane::abandon_movie(*movie);
    polvane::discard_output(log);
  }
};

bool open_files(const Call& call, RunFiles& files, std::string& error) {
  files.movie_pace = call.pace;
  return polvane::open_output(files.log, call.out_dir + "/" + polvane::kEventLogName, error) &&
         (call.movie_path.empty() || polvane::start_movie(*files.movie, call.movie_path, error));
}

// A file that cannot be written ends the run from inside the program, which
// has no way back out but an exception; record_run lets it through.
polvane::RecordingOptions recording_options(const Call& call, RunFiles& files) {
  polvane::RecordingOptions options = call.options;
  options.stop_signal = &polvane::stop_signal_received();
  // Each picture is written when it is taken: a long run holds none of them.
  options.on_snap = [&call](const std::string& name, const polvane::Surface& surface) {
    std::string error;
    if (!polvane::write_picture(call.out_dir, name, surface, error)) throw OutputFailure{error};
  };
  options.on_event = [&files](const std::string& line) {
    polvane::append_output(files.log, line);
    polvane::append_output(files.log, "\n");
  };
  if (!call.movie_path.empty()) {
    options.on_frame = [&files](const polvane::Surface& surface, std::int64_t elapsed_us, polvane::FrameMoment moment) {
      const auto at_cs = polvane::movie_frame_time_cs(files.movie_pace, elapsed_us, moment);
      std::string error;
      if (at_cs && !polvane::offer_frame(*files.movie, surface, *at_cs, error)) throw OutputFailure{error};
    };
  }
  return options;
}

// Once the run is over: its files finished, what it wrote to the terminal, why it
// ended if not by itself, and its status.
int finish(const Call& call, const polvane::Recording& recording, RunFiles& files) {
  std::string error;
  if (!call.movie_path.empty() && !polvane::finish_movie(*files.movie, polvane::kMovieEndHoldCs, error))
    return failure(error);
  for (const std::string& line : recording.terminal_lines) {
    std::fprintf(stderr, "%s\n", polvane::printable(line).c_str());
  }
  if (!polvane::close_output(files.log, error)) return failure(error);
  if (recording.limit_reached) tell("limit reached");
  if (recording.stopped_by_signal != 0) {
    tell("stopped by signal " + polvane::signal_name(recording.stopped_by_signal));
  }
  return recording.status;
}

// A signal that came before the run began ends the recorder there, every
// output as it was: the status it would end a run with, or 0 while none has
// come.
int stopped_before_run() {
  const int signal_number = polvane::stop_signal_received();
  if (signal_number == 0) return 0;
  tell("stopped by signal " + polvane::signal_name(signal_number) + " before the run");
  return polvane::kStatusSignalBase + signal_number;
}

int run(const Call& call) {
  // Caught only from here: before, while the script is read from a FIFO,
  // say, a signal ends the recorder as it would any program, with nothing
  // written.
  polvane::catch_stop_signals();
  std::error_code made;
  std::filesystem::create_directories(call.out_dir, made);
  if (made) return failure("cannot make the folder " + call.out_dir + ": " + made.message());
  polvane::remove_unfinished_files(call.out_dir);
  if (!call.movie_path.empty()) polvane::remove_unfinished_files(movie_folder(call).string());
  RunFiles files;
  std::string error;
  if (!open_files(call, files, error)) return failure(error);
  if (const int status = stopped_before_run(); status != 0) return status;
  polvane::Recording recording;
  try {
    recording = polvane::record_run(call.script, recording_options(call, files));
  } catch (const OutputFailure& output_failure) {
    return failure(output_failure.message);
  }
  return finish(call, recording, files);
}

int record(int argc, char** argv) {
  Call call;
  if (const std::string error = read_call(argc, argv, call); !error.empty()) return usage(error);
  std::string error = missing_movie_folder(call);
  // Told before anything is written, as any mistake in the call.
  if (!error.empty() || !check_outputs(call, error)) {
    tell(error);
    return kUsageError;
  }
  return run(call);
}

}  // namespace

int main(int argc, char** argv) {
  if (!open_standard_descriptors()) return kFailure;  // with nowhere to say so
  // A message into a pipe no one reads, or a file past the size limit, is a
  // write that fails, told as such, not the end of the run with its files
  // half replaced.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    return record(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("polvane-headless: out of memory\n", stderr);
    return kFailure;
  }
}
