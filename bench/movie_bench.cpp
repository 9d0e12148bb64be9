// How fast the recorder writes a movie, and how small it comes out. The run
// of long_movie.script is recorded once; its pictures, kept as the pixels each
// changes, are then written as a movie over and over, as the recorder writes
// them. Beside the size, the floor: the same movie as gifsicle -O3 leaves it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/headless/movie.h"
#include "tools/headless/movie_pace.h"
#include "tools/headless/recording.h"
#include "tools/headless/script.h"

namespace polvane {
namespace {

struct Change {
  std::uint32_t at;
  std::uint8_t colour;
};

// A picture offered to the movie, as what it changes in the one before.
struct Offer {
  std::int64_t at_cs;
  std::vector<Change> changes;
};

struct LongMovie {
  std::vector<Offer> offers;
  std::int64_t pictures = 0;  // offers that change something: the movie's frames, at most
};

std::vector<ScriptStep> long_movie_script() {
  std::ifstream in(POLVANE_SOURCE_DIR "/bench/long_movie.script");
  std::stringstream text;
  text << in.rdbuf();
  std::vector<ScriptStep> steps;
  ScriptError error;
  if (!in || !parse_script(text.str(), steps, error)) {
    throw std::runtime_error("bench/long_movie.script, line " + std::to_string(error.line) + ": " + error.message);
  }
  return steps;
}

const LongMovie& long_movie() {
  static const LongMovie movie = [] {
    LongMovie made;
    MoviePace pace;
    auto last = std::make_unique<Surface>();
    RecordingOptions options;
    options.on_snap = [](const std::string&, const Surface&) {};
    options.on_event = [](const std::string&) {};
    options.on_frame = [&](const Surface& surface, std::int64_t elapsed_us, FrameMoment moment) {
      const auto at_cs = movie_frame_time_cs(pace, elapsed_us, moment);
      if (!at_cs) return;
      Offer offer{*at_cs, {}};
      for (std::uint32_t i = 0; i < surface.pixels.size(); ++i) {
        // The first picture is whole, whatever the blank one before it holds.
        if (made.offers.empty() || surface.pixels[i] != last->pixels[i])
          offer.changes.push_back({i, surface.pixels[i]});
      }
      made.pictures += offer.changes.empty() ? 0 : 1;
      made.offers.push_back(std::move(offer));
      last->pixels = surface.pixels;
    };
    const Recording run = record_run(long_movie_script(), options);
    if (run.status != 0) throw std::runtime_error("the long movie's run ended with " + std::to_string(run.status));
    return made;
  }();
  return movie;
}

std::string temporary(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("polvane-bench-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

bool write_long_movie(const std::string& path, Surface& screen, std::string& error) {
  Movie movie;
  if (!start_movie(movie, path, error)) return false;
  for (const Offer& offer : long_movie().offers) {
    for (const Change& change : offer.changes) screen.pixels[change.at] = change.colour;
    if (!offer_frame(movie, screen, offer.at_cs, error)) return false;
  }
  return finish_movie(movie, kMovieEndHoldCs, error);
}

void BM_LongMovie(benchmark::State& state) {
  const std::string path = temporary("long.gif");
  const std::string squeezed = temporary("long-O3.gif");
  auto screen = std::make_unique<Surface>();
  std::string error;
  long_movie();
  for (auto _ : state) {
    if (!write_long_movie(path, *screen, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  const auto pictures = static_cast<double>(long_movie().pictures);
  state.counters["frames/s"] =
      benchmark::Counter(pictures * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["frames"] = pictures;
  const auto bytes = static_cast<double>(std::filesystem::file_size(path));
  state.counters["bytes"] = bytes;
  const std::string command = "gifsicle -O3 '" + path + "' -o '" + squeezed + "'";
  if (std::system(command.c_str()) == 0) {
    const auto floor = static_cast<double>(std::filesystem::file_size(squeezed));
    state.counters["gifsicle -O3 bytes"] = floor;
    state.counters["ratio"] = bytes / floor;
  } else {
    state.SetLabel("no gifsicle -O3 to compare with");
  }
  std::filesystem::remove(path);
  std::filesystem::remove(squeezed);
}
BENCHMARK(BM_LongMovie)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace polvane
