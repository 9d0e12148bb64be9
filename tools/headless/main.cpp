// The recorder of one program: runs it on the headless machine from a script
// and writes the pictures and the event log. Started through polvane-headless.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/png_writer.h"
#include "tools/headless/recording.h"
#include "tools/headless/screen_text.h"

namespace {

constexpr int kUsageError = 2;

int usage(const char* message) {
  std::fprintf(stderr, "polvane-headless: %s\n", message);
  std::fprintf(stderr,
               "usage: polvane-headless --program polvane|polvane386 [--time SECONDS] "
               "[--script FILE | --keys TEXT] [--out DIR]\n");
  return kUsageError;
}

bool write_text(const std::filesystem::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  std::string script_text;
  bool have_script = false;
  double start_seconds = 43'200;
  std::filesystem::path out_dir = ".";
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (i + 1 >= argc) return usage(("missing value for " + option).c_str());
    const std::string value = argv[++i];
    if (option == "--program") {
      continue;  // chosen by the front; this recorder runs the program it was built with
    } else if (option == "--time") {
      char* end = nullptr;
      start_seconds = std::strtod(value.c_str(), &end);
      if (end == value.c_str() || *end != '\0' || !(start_seconds >= 0 && start_seconds < 86'400)) {
        return usage("--time takes seconds since midnight, 0 to below 86400");
      }
    } else if (option == "--script" || option == "--keys") {
      if (have_script) return usage("give either --script or --keys, once");
      have_script = true;
      if (option == "--keys") {
        script_text = "keys " + value;
      } else {
        std::ifstream file(value, std::ios::binary);
        if (!file) return usage(("cannot read the script " + value).c_str());
        std::ostringstream contents;
        contents << file.rdbuf();
        script_text = contents.str();
      }
    } else if (option == "--out") {
      out_dir = value;
    } else {
      return usage(("unknown option " + option).c_str());
    }
  }

  std::vector<polvane::ScriptStep> script;
  polvane::ScriptError error;
  if (!polvane::parse_script(script_text, script, error)) {
    std::fprintf(stderr, "polvane-headless: script line %d: %s\n", error.line, error.message.c_str());
    return kUsageError;
  }
  std::error_code made;
  std::filesystem::create_directories(out_dir, made);

  const auto start_us = static_cast<std::int64_t>(std::llround(start_seconds * 1e6));
  const polvane::Recording recording = polvane::record_run(script, start_us);

  bool written = true;
  for (const polvane::Snapshot& snapshot : recording.snapshots) {
    std::string png_error;
    written &= polvane::write_png((out_dir / (snapshot.name + ".png")).string(), *snapshot.surface, png_error);
    written &= write_text(out_dir / (snapshot.name + ".txt"), polvane::screen_text(*snapshot.surface));
  }
  std::string log;
  for (const std::string& line : recording.events) log += line + "\n";
  written &= write_text(out_dir / "events.log", log);
  for (const std::string& line : recording.console_lines) std::fprintf(stderr, "%s\n", line.c_str());
  if (!written) {
    std::fprintf(stderr, "polvane-headless: cannot write the outputs to %s\n", out_dir.string().c_str());
    return 1;
  }
  return recording.status;
}
