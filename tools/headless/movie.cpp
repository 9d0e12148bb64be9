#include "tools/headless/movie.h"

#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "platform/shared/palette.h"
#include "tools/headless/gif_lzw.h"

namespace polvane {
namespace {

// A frame's delay is a 16-bit count of centiseconds.
constexpr std::int64_t kLongestDelayCs = 0xFFFF;

constexpr auto kWidth = static_cast<std::size_t>(kSurfaceWidth);

struct Area {
  int left, top, width, height;
};

constexpr Area kWholeScreen = {0, 0, kSurfaceWidth, kSurfaceHeight};
// A frame cannot be empty; one that changes nothing redraws the corner as it is.
constexpr Area kCorner = {0, 0, 1, 1};

std::string gif_reason(int code) {
  const char* text = GifErrorString(code);
  return text != nullptr ? text : "giflib error " + std::to_string(code);
}

// giflib's reason, and the system's when a write or close set one (a full
// disk only says so there).
std::string write_reason(int code, int system_error) {
  std::string reason = gif_reason(code);
  if (system_error != 0) reason += std::string(" (") + std::strerror(system_error) + ")";
  return reason;
}

bool fail(Movie& movie, const std::string& reason, std::string& error) {
  error = "cannot write " + movie.path + ": " + reason;
  abandon_movie(movie);
  return false;
}

bool check(Movie& movie, int result, std::string& error) {
  return result == GIF_OK || fail(movie, write_reason(movie.gif->Error, errno), error);
}

Area changed_area(const Surface& before, const Surface& after) {
  int top = kSurfaceHeight, bottom = -1, left = kSurfaceWidth, right = -1;
  for (int y = 0; y < kSurfaceHeight; ++y) {
    const std::uint8_t* old_row = before.pixels.data() + static_cast<std::size_t>(y) * kWidth;
    const std::uint8_t* new_row = after.pixels.data() + static_cast<std::size_t>(y) * kWidth;
    if (std::memcmp(old_row, new_row, kWidth) == 0) continue;
    top = std::min(top, y);
    bottom = y;
    std::size_t first = 0, last = kWidth - 1;
    while (old_row[first] == new_row[first]) ++first;
    while (old_row[last] == new_row[last]) --last;
    left = std::min(left, static_cast<int>(first));
    right = std::max(right, static_cast<int>(last));
  }
  if (bottom < 0) return kCorner;
  return {left, top, right - left + 1, bottom - top + 1};
}

// The frame's colours are the palette's indices, which giflib's coder
// setup, given the screen's table, codes in this many bits.
constexpr int kColourBits = 4;
static_assert(kPalette.size() == 1u << kColourBits);

// Gathers `area` of `after` into `movie.colours`, and marks in
// `movie.unchanged` the pixels that `before` already shows (none if it is
// null). Returns an index none of the other pixels there has, which the
// unchanged ones can take to be left transparent, or -1 if every one is drawn.
int gather_frame(Movie& movie, const Area& area, const Surface* before, const Surface& after) {
  const std::size_t count = static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height);
  movie.colours.resize(count);
  movie.unchanged.assign(count, 0);
  std::uint8_t* colours = movie.colours.data();
  std::uint8_t* unchanged = movie.unchanged.data();
  unsigned drawn = 0;
  for (int y = area.top; y < area.top + area.height; ++y) {
    const std::size_t start = static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(area.left);
    const std::uint8_t* new_row = after.pixels.data() + start;
    std::copy_n(new_row, area.width, colours);
    if (before != nullptr) {
      const std::uint8_t* old_row = before->pixels.data() + start;
      for (int x = 0; x < area.width; ++x) unchanged[x] = old_row[x] == new_row[x];
    }
    for (int x = 0; x < area.width; ++x) drawn |= unchanged[x] != 0 ? 0u : 1u << new_row[x];
    colours += area.width;
    unchanged += area.width;
  }
  for (int index = 0; index < static_cast<int>(kPalette.size()); ++index) {
    if ((drawn & (1u << index)) == 0) return index;
  }
  return -1;
}

// LZW's strings end where the colour changes, so of the frame's colours and
// the same with its unchanged pixels transparent, the one with fewer changes
// along its rows nearly always codes shorter (within 0.2 % of coding both and
// keeping the shorter, in the long movie of the benchmarks).
bool see_through_is_shorter(const Movie& movie) {
  const std::uint8_t* colours = movie.colours.data();
  const std::uint8_t* unchanged = movie.unchanged.data();
  std::size_t colour_changes = 0, see_through_changes = 0;
  for (std::size_t i = 1; i < movie.colours.size(); ++i) {
    const bool colour_differs = colours[i] != colours[i - 1];
    colour_changes += colour_differs;
    // The transparent index is no drawn pixel's colour.
    see_through_changes += unchanged[i] != unchanged[i - 1] || (unchanged[i] == 0 && colour_differs);
  }
  return see_through_changes < colour_changes;
}

// `before` is what the screen shows until this frame (null for the first), `after` what it shows once drawn.
bool write_image(Movie& movie, const Area& area, std::int64_t delay_cs, const Surface* before, const Surface& after,
                 std::string& error) {
  const int transparent = gather_frame(movie, area, before, after);
  const bool see_through = transparent >= 0 && see_through_is_shorter(movie);
  if (see_through) {
    for (std::size_t i = 0; i < movie.colours.size(); ++i) {
      if (movie.unchanged[i] != 0) movie.colours[i] = static_cast<std::uint8_t>(transparent);
    }
  }
  lzw_code(movie.coder, movie.colours, kColourBits);
  errno = 0;
  const GraphicsControlBlock control = {DISPOSE_DO_NOT, false, static_cast<int>(delay_cs),
                                        see_through ? transparent : NO_TRANSPARENT_COLOR};
  GifByteType extension[4];
  const auto length = static_cast<int>(EGifGCBToExtension(&control, extension));
  if (!check(movie, EGifPutExtension(movie.gif, GRAPHICS_EXT_FUNC_CODE, length, extension), error)) return false;
  if (!check(movie, EGifPutImageDesc(movie.gif, area.left, area.top, area.width, area.height, false, nullptr), error)) {
    return false;
  }
  // The coded bits go out in sub-blocks, each led by its length.
  constexpr std::size_t kLongestBlock = 255;
  std::array<GifByteType, kLongestBlock + 1> block{};
  const std::vector<std::uint8_t>& bits = movie.coder.bits;
  for (std::size_t from = 0; from < bits.size(); from += kLongestBlock) {
    const std::size_t count = std::min(kLongestBlock, bits.size() - from);
    block[0] = static_cast<GifByteType>(count);
    std::copy_n(bits.begin() + static_cast<std::ptrdiff_t>(from), count, block.begin() + 1);
    const int put =
        from == 0 ? EGifPutCode(movie.gif, kColourBits, block.data()) : EGifPutCodeNext(movie.gif, block.data());
    if (!check(movie, put, error)) return false;
  }
  return check(movie, EGifPutCodeNext(movie.gif, nullptr), error);
}

// The pending picture, as the difference from what is shown, for `delay_cs`.
bool write_pending(Movie& movie, std::int64_t delay_cs, std::string& error) {
  const Area area = movie.any_written ? changed_area(movie.shown, movie.pending) : kWholeScreen;
  const std::int64_t first = std::min(delay_cs, kLongestDelayCs);
  const Surface* before = movie.any_written ? &movie.shown : nullptr;
  if (!write_image(movie, area, first, before, movie.pending, error)) return false;
  movie.shown.pixels = movie.pending.pixels;
  movie.any_written = true;
  movie.has_pending = false;
  // What one frame cannot hold goes on in frames that change nothing.
  for (std::int64_t rest = delay_cs - first; rest > 0; rest -= kLongestDelayCs) {
    if (!write_image(movie, kCorner, std::min(rest, kLongestDelayCs), &movie.shown, movie.shown, error)) return false;
  }
  return true;
}

bool write_header(Movie& movie, std::string& error) {
  // Delays and looping are GIF89a.
  EGifSetGifVersion(movie.gif, true);
  std::array<GifColorType, kPalette.size()> colours{};
  for (std::size_t i = 0; i < kPalette.size(); ++i) {
    colours[i] = {to_8_bit(kPalette[i].red), to_8_bit(kPalette[i].green), to_8_bit(kPalette[i].blue)};
  }
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
  if (map == nullptr) return fail(movie, gif_reason(E_GIF_ERR_NOT_ENOUGH_MEM), error);
  const int described = EGifPutScreenDesc(movie.gif, kSurfaceWidth, kSurfaceHeight, 8, 0, map);
  GifFreeMapObject(map);
  if (!check(movie, described, error)) return false;
  // The application block browsers read as "loop forever" (a count of 0).
  static constexpr GifByteType kApplication[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static constexpr GifByteType kLoopForever[] = {1, 0, 0};
  return check(movie, EGifPutExtensionLeader(movie.gif, APPLICATION_EXT_FUNC_CODE), error) &&
         check(movie, EGifPutExtensionBlock(movie.gif, sizeof kApplication, kApplication), error) &&
         check(movie, EGifPutExtensionBlock(movie.gif, sizeof kLoopForever, kLoopForever), error) &&
         check(movie, EGifPutExtensionTrailer(movie.gif), error);
}

bool require_open(const Movie& movie, std::string& error) {
  if (movie.gif != nullptr) return true;
  error = "no movie is open" + (movie.path.empty() ? std::string() : " (" + movie.path + ")");
  return false;
}

}  // namespace

bool start_movie(Movie& movie, const std::string& path, std::string& error) {
  abandon_movie(movie);
  movie.path = path;
  if (!check_output_name(path, error)) return false;
  // Created here, not by giflib, which would make the file readable by its owner only.
  const int descriptor = create_beside(movie.written, path, error);
  if (descriptor < 0) return false;
  int code = E_GIF_ERR_NOT_ENOUGH_MEM;
  movie.gif = EGifOpenFileHandle(descriptor, &code);
  if (movie.gif == nullptr) {
    ::close(descriptor);
    remove_created(movie.written);
    error = "cannot write " + path + ": " + gif_reason(code);
    return false;
  }
  return write_header(movie, error);
}

bool offer_frame(Movie& movie, const Surface& surface, std::int64_t at_cs, std::string& error) {
  if (!require_open(movie, error)) return false;
  if (movie.has_pending) {
    if (at_cs < movie.pending_since_cs) {
      return fail(movie,
                  "movie time went back from " + std::to_string(movie.pending_since_cs) + " to " +
                      std::to_string(at_cs) + " cs",
                  error);
    }
    if (surface.pixels == movie.pending.pixels) {
      movie.last_offer_cs = at_cs;
      return true;
    }
    // No one could see a picture replaced at the moment it appeared: the
    // later one takes its place, and its start.
    if (at_cs == movie.pending_since_cs) {
      movie.pending.pixels = surface.pixels;
      return true;
    }
    if (!write_pending(movie, at_cs - movie.pending_since_cs, error)) return false;
  }
  movie.pending.pixels = surface.pixels;
  movie.pending_since_cs = at_cs;
  movie.last_offer_cs = at_cs;
  movie.has_pending = true;
  return true;
}

bool finish_movie(Movie& movie, std::int64_t hold_cs, std::string& error) {
  if (!require_open(movie, error)) return false;
  if (!movie.has_pending) return fail(movie, "no picture was offered", error);
  if (hold_cs < 0) return fail(movie, "the last picture's hold is negative", error);
  if (!write_pending(movie, movie.last_offer_cs - movie.pending_since_cs + hold_cs, error)) return false;
  errno = 0;
  int code = E_GIF_ERR_CLOSE_FAILED;
  // The close flushes the last of the file, so a full disk often shows only here.
  const int closed = EGifCloseFile(movie.gif, &code);
  const int system_error = errno;
  movie.gif = nullptr;
  movie.any_written = false;
  if (closed == GIF_OK) return move_into_place(movie.written, movie.path, error);
  error = "cannot write " + movie.path + ": " + write_reason(code, system_error);
  remove_created(movie.written);
  return false;
}

void abandon_movie(Movie& movie) {
  if (movie.gif != nullptr) {
    int ignored = 0;
    EGifCloseFile(movie.gif, &ignored);
    movie.gif = nullptr;
  }
  remove_created(movie.written);
  movie.any_written = false;
  movie.has_pending = false;
}

}  // namespace polvane
