// A recorded run as an animated GIF: one frame for each different picture of
// the screen, shown for as long as the screen kept it, looping forever.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/shared/output_file.h"
#include "tools/headless/gif_lzw.h"

// giflib's writer; only movie.cpp needs its header.
struct GifFileType;

namespace polvane {

// The last picture stays three seconds before the movie loops.
inline constexpr std::int64_t kMovieEndHoldCs = 300;

// A frame's delay is only known when the next different picture arrives, so
// one picture waits in `pending`; `shown` is the screen as the frames written
// so far leave it, which the next frame is the difference from.
struct Movie {
  GifFileType* gif = nullptr;
  std::string path;
  CreatedFile written;  // beside `path`, which it becomes once finished
  bool any_written = false;
  bool has_pending = false;
  std::int64_t pending_since_cs = 0;
  std::int64_t last_offer_cs = 0;  // the pending picture was still on the screen then
  Surface shown;
  Surface pending;
  // The frame being written: its rectangle's pixels, which of them the screen
  // already shows (1) or not (0), and their coding.
  std::vector<std::uint8_t> colours;
  std::vector<std::uint8_t> unchanged;
  LzwCoder coder;
};

// Starts the movie that becomes `path` once finished, giving up any movie
// still open in `movie`; false, with the reason, if it cannot.
bool start_movie(Movie& movie, const std::string& path, std::string& error);

// Offers the screen as it stands at `at_cs` centiseconds of movie time, which
// never decreases; the movie begins with the first picture offered. A picture
// equal to the pending one only lengthens the pending frame.
bool offer_frame(Movie& movie, const Surface& surface, std::int64_t at_cs, std::string& error);

// Writes the pending picture, shown until its last offer and `hold_cs` after,
// closes the file and gives it its name.
bool finish_movie(Movie& movie, std::int64_t hold_cs, std::string& error);

// Closes the file and removes it. Every failure above has already done so;
// the recorder calls it when the run itself fails. Safe to call at any time.
void abandon_movie(Movie& movie);

}  // namespace polvane
