// Movies of recorded runs, read back with giflib's own decoder.
#include "tools/headless/movie.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/shared/palette.h"
#include "tests/support/file_size_limit.h"

namespace polvane {
namespace {

namespace fs = std::filesystem;

using Pixels = decltype(Surface::pixels);

// In pixels, with left and top inside the rectangle and left + width and top + height just past
// it. The defaulted comparison lets EXPECT_EQ check all four numbers at once.
struct Rect {
  int left, top, width, height;
  bool operator==(const Rect&) const = default;
};

constexpr Rect kWhole = {0, 0, kSurfaceWidth, kSurfaceHeight};
// The area expected of a frame that changes nothing and is there only to carry more time: a single
// pixel in the top left corner, since a GIF image cannot be empty.
constexpr Rect kCorner = {0, 0, 1, 1};

std::uint8_t& at(Pixels& pixels, int x, int y) {
  // Rows lie one after another, so (639, 479) is 479 * 640 + 639 = 307199, the last pixel. Nothing
  // checks x and y here; callers must keep them on the surface.
  return pixels[static_cast<std::size_t>(y) * kSurfaceWidth + static_cast<std::size_t>(x)];
}

void paint(Pixels& pixels, const Rect& area, std::uint8_t colour) {
  for (int y = area.top; y < area.top + area.height; ++y) {
    for (int x = area.left; x < area.left + area.width; ++x) at(pixels, x, y) = colour;
  }
}

std::uint32_t next_random(std::uint32_t& seed) {
  // The seed is the caller's and moves on with each call, so a given start always yields the same
  // numbers. The low eight bits are dropped because in such a generator they repeat after short
  // cycles.
  seed = seed * 1664525u + 1013904223u;
  return seed >> 8;
}

void add_noise(Pixels& pixels, std::uint32_t seed) {
  for (std::uint8_t& pixel : pixels) pixel = static_cast<std::uint8_t>(next_random(seed) % 16);
}

// 0: plain; 1, 2: boxes added one by one; 3: a lone pixel in the last corner;
// 4: two lone pixels on opposite edges; 5, 6: noise, too big to sit in a write buffer.
const std::vector<Surface>& pictures() {
  // Built on the first call and shared by the tests after that, so the pictures must stay as they
  // are: the expected rectangles are worked out from them.
  static const std::vector<Surface> all = [] {
    std::vector<Surface> made(7);
    for (Surface& surface : made) surface.pixels.fill(1);
    paint(made[1].pixels, {100, 50, 20, 10}, 14);
    // Picture 2 starts as a copy of picture 1, so going from 1 to 2 changes only the 5 by 3 box at
    // (600, 400).
    made[2].pixels = made[1].pixels;
    paint(made[2].pixels, {600, 400, 5, 3}, 4);
    at(made[3].pixels, 639, 479) = 15;
    // Against picture 0, these two pixels stretch the changed rectangle over the full width and
    // rows 200 to 210, which is {0, 200, 640, 11}.
    at(made[4].pixels, 0, 200) = 15;
    at(made[4].pixels, 639, 210) = 15;
    add_noise(made[5].pixels, 5);
    add_noise(made[6].pixels, 6);
    return made;
  }();
  return all;
}

// The starting values are ones no control block gives. A frame without such a block keeps them and
// fails expect_well_formed; transparent starts at -2 because giflib's NO_TRANSPARENT_COLOR is -1.
struct Frame {
  Rect area{};
  int delay_cs = -1;
  int disposal = -1;
  int transparent = -2;
  bool local_colours = false;
  Pixels after{};  // the screen once this frame is drawn over the ones before
};

struct Decoded {
  std::string error;
  int width = 0, height = 0;
  std::vector<GifColorType> colours;
  bool loops_forever = false;
  std::vector<Frame> frames;
};

bool is_loop_forever(const ExtensionBlock* blocks, int count) {
  // The loop request takes two blocks in a row: the application's name, then a continuation of
  // three bytes, a 1 and a 16-bit repeat count, where 0 means for ever. Stopping at i + 1 < count
  // keeps the pair inside the list, and an empty list gives false.
  for (int i = 0; i + 1 < count; ++i) {
    const ExtensionBlock& name = blocks[i];
    const ExtensionBlock& data = blocks[i + 1];
    if (name.Function == APPLICATION_EXT_FUNC_CODE && name.ByteCount == 11 &&
        std::memcmp(name.Bytes, "NETSCAPE2.0", 11) == 0 && data.Function == CONTINUE_EXT_FUNC_CODE &&
        data.ByteCount == 3 && data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0) {
      return true;
    }
  }
  return false;
}

std::string read_failure(int code) {
  // GifErrorString returns null for a code it does not know, and a std::string cannot be made from
  // null; the number is shown instead.
  const char* text = GifErrorString(code);
  return "cannot read the movie: " + (text != nullptr ? std::string(text) : "giflib error " + std::to_string(code));
}

// Reads the whole file through giflib, then plays it as a viewer would, drawing each frame over
// the last on one screen and keeping a copy after each. On a failure only `error` is filled in, so
// it must be checked before the rest.
std::unique_ptr<Decoded> decode(const std::string& path) {
  auto movie = std::make_unique<Decoded>();
  int code = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
  if (gif == nullptr) {
    movie->error = read_failure(code);
    return movie;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    // The reason is taken before the close, which frees `gif`.
    movie->error = read_failure(gif->Error);
    DGifCloseFile(gif, &code);
    return movie;
  }
  movie->width = gif->SWidth;
  movie->height = gif->SHeight;
  if (gif->SColorMap != nullptr) {
    movie->colours.assign(gif->SColorMap->Colors, gif->SColorMap->Colors + gif->SColorMap->ColorCount);
  }
  // No colour of the palette: a pixel no frame drew stands out.
  Pixels screen;
  screen.fill(0xFF);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    Frame frame;
    const GifImageDesc& desc = image.ImageDesc;
    frame.area = {desc.Left, desc.Top, desc.Width, desc.Height};
    frame.local_colours = desc.ColorMap != nullptr;
    GraphicsControlBlock control{};
    // Without a control block the call fails, and the frame keeps its impossible starting values.
    if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) {
      frame.delay_cs = control.DelayTime;
      frame.disposal = control.DisposalMode;
      frame.transparent = control.TransparentColor;
    }
    // giflib attaches extension blocks to the image that follows them, so a loop request at the
    // head of the file turns up with the first image.
    if (i == 0) movie->loops_forever = is_loop_forever(image.ExtensionBlocks, image.ExtensionBlockCount);
    for (int y = 0; y < desc.Height; ++y) {
      for (int x = 0; x < desc.Width; ++x) {
        // Keeps a rectangle that reaches off the surface from writing past the array;
        // expect_well_formed then reports the bad area.
        if (desc.Left + x >= kSurfaceWidth || desc.Top + y >= kSurfaceHeight) continue;
        const GifByteType pixel = image.RasterBits[y * desc.Width + x];
        // A transparent pixel leaves what earlier frames drew. When the frame has no transparent
        // colour the value is negative, which no pixel byte equals.
        if (pixel == frame.transparent) continue;
        at(screen, desc.Left + x, desc.Top + y) = pixel;
      }
    }
    // The screen is never cleared between frames, which is right only for DISPOSE_DO_NOT;
    // expect_well_formed checks that each frame asks for it.
    frame.after = screen;
    movie->frames.push_back(frame);
  }
  DGifCloseFile(gif, &code);
  return movie;
}

// What every movie is, whatever its pictures.
void expect_well_formed(const Decoded& movie, const std::string& name) {
  // An ASSERT here leaves only this function, not the test that called it. Callers therefore check
  // the number of frames themselves before they index them.
  ASSERT_EQ(movie.error, "") << name;
  EXPECT_EQ(movie.width, kSurfaceWidth) << name;
  EXPECT_EQ(movie.height, kSurfaceHeight) << name;
  // Must hold before the loop below, which indexes both tables by the same number.
  ASSERT_EQ(movie.colours.size(), kPalette.size()) << name;
  for (std::size_t i = 0; i < kPalette.size(); ++i) {
    EXPECT_EQ(movie.colours[i].Red, to_8_bit(kPalette[i].red)) << name << " colour " << i;
    EXPECT_EQ(movie.colours[i].Green, to_8_bit(kPalette[i].green)) << name << " colour " << i;
    EXPECT_EQ(movie.colours[i].Blue, to_8_bit(kPalette[i].blue)) << name << " colour " << i;
  }
  EXPECT_TRUE(movie.loops_forever) << name;
  ASSERT_FALSE(movie.frames.empty()) << name;
  EXPECT_EQ(movie.frames.front().area, kWhole) << name;
  for (std::size_t i = 0; i < movie.frames.size(); ++i) {
    const Frame& frame = movie.frames[i];
    EXPECT_EQ(frame.disposal, DISPOSE_DO_NOT) << name << " frame " << i;
    // Nothing lies under the first frame to show through.
    EXPECT_TRUE(frame.transparent == NO_TRANSPARENT_COLOR ||
                (i > 0 && frame.transparent >= 0 && frame.transparent < static_cast<int>(kPalette.size())))
        << name << " frame " << i << " transparent " << frame.transparent;
    EXPECT_FALSE(frame.local_colours) << name << " frame " << i;
    EXPECT_TRUE(frame.area.width > 0 && frame.area.height > 0 && frame.area.left >= 0 && frame.area.top >= 0 &&
                frame.area.left + frame.area.width <= kSurfaceWidth &&
                frame.area.top + frame.area.height <= kSurfaceHeight)
        << name << " frame " << i;
  }
}

// One call of offer_frame: an index into pictures() and the movie time in centiseconds from which
// that picture shows.
struct Offer {
  int picture;
  std::int64_t at_cs;
};

class MovieTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run side by side out of each other's
    // folders. Clearing it first removes anything an earlier process with the same id left there,
    // which would upset the checks on the folder's contents.
    dir_ = fs::temp_directory_path() / ("polvane-movie-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // An absolute path passes through unchanged, so that a case can name a device; other names land
  // in the test's folder.
  std::string file(const std::string& name) const { return name.front() == '/' ? name : (dir_ / name).string(); }

  fs::path dir_;
};

TEST_F(MovieTest, FramesMergeSplitAndHoldOnlyWhatChanged) {
  struct Expected {
    int picture;  // the screen once the frame is drawn
    int delay_cs;
    Rect area;
  };
  struct Case {
    const char* name;
    std::vector<Offer> offers;
    std::int64_t hold_cs;
    std::vector<Expected> frames;
  };
  // A frame lasts until the next different picture is offered. In the first case picture 0 runs
  // from 0 to 10, picture 1 from 10 to 40, and picture 2 for the hold of 7. In the case of long
  // delays, 65536 cs is split into 65535 + 1, and the hold of 131080 into 65535 + 65535 + 10, each
  // added frame being kCorner.
  const Case cases[] = {
      {"unchanged pictures lengthen the frame",
       {{0, 0}, {0, 4}, {1, 10}, {1, 15}, {1, 25}, {2, 40}},
       7,
       {{0, 10, kWhole}, {1, 30, {100, 50, 20, 10}}, {2, 7, {600, 400, 5, 3}}}},
      {"the last picture lasts to its last offer, then the hold",
       {{0, 0}, {1, 10}, {1, 30}},
       5,
       {{0, 10, kWhole}, {1, 25, {100, 50, 20, 10}}}},
      {"of pictures at the same time the last stays",
       {{0, 0}, {1, 20}, {2, 20}, {3, 20}},
       5,
       {{0, 20, kWhole}, {3, 5, {639, 479, 1, 1}}}},
      {"back to the written picture at the same time",
       {{0, 0}, {1, 10}, {0, 10}, {3, 30}},
       1,
       {{0, 10, kWhole}, {0, 20, kCorner}, {3, 1, {639, 479, 1, 1}}}},
      {"changes far apart in one rectangle",
       {{1, 0}, {3, 1}, {4, 2}},
       3,
       {{1, 1, kWhole}, {3, 1, {100, 50, 540, 430}}, {4, 3, {0, 200, 640, 280}}}},
      {"delays beyond 655.35 s go on in still frames",
       {{0, 0}, {4, 65536}},
       2 * 65535 + 10,
       {{0, 65535, kWhole}, {0, 1, kCorner}, {4, 65535, {0, 200, 640, 11}}, {4, 65535, kCorner}, {4, 10, kCorner}}},
      {"the longest delay one frame holds, from a late start",
       {{2, 100}, {3, 65635}},
       0,
       {{2, 65535, kWhole}, {3, 0, {100, 50, 540, 430}}}},
  };
  int index = 0;
  for (const Case& c : cases) {
    // A file for each case, so that the count of files after the loop can be compared with
    // `index`.
    const std::string path = file("case" + std::to_string(index++) + ".gif");
    auto movie = std::make_unique<Movie>();
    std::string error;
    ASSERT_TRUE(start_movie(*movie, path, error)) << c.name << ": " << error;
    for (const Offer& offer : c.offers) {
      ASSERT_TRUE(offer_frame(*movie, pictures()[static_cast<std::size_t>(offer.picture)], offer.at_cs, error))
          << c.name << ": " << error;
    }
    ASSERT_TRUE(finish_movie(*movie, c.hold_cs, error)) << c.name << ": " << error;

    const auto decoded = decode(path);
    expect_well_formed(*decoded, c.name);
    // Has to stop the test on a mismatch, because the loop below indexes both lists up to the
    // expected length.
    ASSERT_EQ(decoded->frames.size(), c.frames.size()) << c.name;
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      const Frame& frame = decoded->frames[i];
      const Expected& expected = c.frames[i];
      EXPECT_EQ(frame.delay_cs, expected.delay_cs) << c.name << " frame " << i;
      EXPECT_EQ(frame.area, expected.area) << c.name << " frame " << i;
      // The composed screen is compared, not the frame's own pixels, so a change left out of the
      // rectangle shows up here. EXPECT_TRUE keeps the arrays out of the failure message.
      EXPECT_TRUE(frame.after == pictures()[static_cast<std::size_t>(expected.picture)].pixels)
          << c.name << " frame " << i << " does not show picture " << expected.picture;
    }
  }
  // Each under its name, and nothing written on the way left beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), index);
}

// Does some pixel of `area` differ between the two screens?
bool differs_in(const Pixels& before, const Pixels& after, const Rect& area) {
  for (int y = area.top; y < area.top + area.height; ++y) {
    for (int x = area.left; x < area.left + area.width; ++x) {
      const auto i = static_cast<std::size_t>(y) * kSurfaceWidth + static_cast<std::size_t>(x);
      if (before[i] != after[i]) return true;
    }
  }
  return false;
}

TEST_F(MovieTest, EveryDifferentPictureComesBackInItsTightestRectangle) {
  // What the movie should hold, worked out beside it: each stretch of equal screens once, with the
  // time of its first offer.
  struct Run {
    Pixels pixels;
    std::int64_t start_cs;
  };
  std::vector<Run> runs;
  const std::string path = file("random.gif");
  auto movie = std::make_unique<Movie>();
  auto screen = std::make_unique<Surface>();
  add_noise(screen->pixels, 99);
  std::string error;
  ASSERT_TRUE(start_movie(*movie, path, error)) << error;
  std::uint32_t seed = 2024;
  std::int64_t now = 0;
  std::int64_t last_offer = 0;
  for (int step = 0; step < 40; ++step) {
    // Every fourth offer repeats the screen; the others draw a few boxes,
    // which may also happen to change nothing.
    if (step % 4 != 3) {
      // Counts from a random 0, 1 or 2 up to 3, so three, two or one boxes are drawn.
      for (std::uint32_t box = next_random(seed) % 3; box < 3; ++box) {
        const int left = static_cast<int>(next_random(seed) % kSurfaceWidth);
        const int top = static_cast<int>(next_random(seed) % kSurfaceHeight);
        // The range depends on `left`, so the box ends on the surface: at left 639 the width can
        // only be 1. Each draw has a statement of its own, which fixes the order in which the
        // random numbers are used.
        const int width = 1 + static_cast<int>(next_random(seed) % static_cast<std::uint32_t>(kSurfaceWidth - left));
        const int height = 1 + static_cast<int>(next_random(seed) % static_cast<std::uint32_t>(kSurfaceHeight - top));
        paint(screen->pixels, {left, top, width, height}, static_cast<std::uint8_t>(next_random(seed) % 16));
      }
    }
    // Compares pixels rather than trusting the step number, since new boxes may repaint what was
    // already there.
    if (runs.empty() || runs.back().pixels != screen->pixels) runs.push_back({screen->pixels, now});
    ASSERT_TRUE(offer_frame(*movie, *screen, now, error)) << error;
    last_offer = now;
    // Time moves by 1 to 300 cs, so no offer replaces another at the same moment. The whole movie
    // stays under 39 * 300 + 42 = 11742 cs or reaches it, short of the 65535 at which a frame
    // would be split, so each run gives exactly one frame.
    now += 1 + next_random(seed) % 300;
  }
  const std::int64_t hold_cs = 42;
  ASSERT_TRUE(finish_movie(*movie, hold_cs, error)) << error;

  const auto decoded = decode(path);
  expect_well_formed(*decoded, "random");
  ASSERT_EQ(decoded->frames.size(), runs.size());
  // Boxes far apart leave much unchanged between them, a box alone little:
  // both ways of coding a frame come back.
  int see_through = 0;
  for (const Frame& frame : decoded->frames) see_through += frame.transparent != NO_TRANSPARENT_COLOR;
  EXPECT_GT(see_through, 0);
  // The first frame is never see-through, which leaves runs.size() - 1 that may be; staying below
  // that number means at least one later frame was coded plain.
  EXPECT_LT(see_through, static_cast<int>(runs.size()) - 1);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Frame& frame = decoded->frames[i];
    // The last run ends the hold after the last offer, not after its own start. Step 39 repeats
    // the screen, so those two times differ.
    const std::int64_t end_cs = i + 1 < runs.size() ? runs[i + 1].start_cs : last_offer + hold_cs;
    EXPECT_EQ(frame.delay_cs, end_cs - runs[i].start_cs) << "frame " << i;
    ASSERT_TRUE(frame.after == runs[i].pixels) << "frame " << i;
    if (i == 0) continue;
    // Each edge of the rectangle holds a change: none could be drawn in.
    const Rect& a = frame.area;
    const Pixels& before = runs[i - 1].pixels;
    EXPECT_TRUE(differs_in(before, runs[i].pixels, {a.left, a.top, a.width, 1})) << "top of frame " << i;
    EXPECT_TRUE(differs_in(before, runs[i].pixels, {a.left, a.top + a.height - 1, a.width, 1}))
        << "bottom of frame " << i;
    EXPECT_TRUE(differs_in(before, runs[i].pixels, {a.left, a.top, 1, a.height})) << "left of frame " << i;
    EXPECT_TRUE(differs_in(before, runs[i].pixels, {a.left + a.width - 1, a.top, 1, a.height}))
        << "right of frame " << i;
  }
}

using testing::FileSizeLimit;

TEST_F(MovieTest, AFailedMovieSaysWhyAndLeavesNoFile) {
  // `start` is a refusal by start_movie; `later` is one by offer_frame or finish_movie, without
  // telling which; `never` means that no call made for the case failed.
  enum class FailsAt { start, later, never };
  struct Case {
    const char* name;
    std::string path;
    std::vector<Offer> offers;
    FailsAt fails_at;
    bool giflib_reason;      // a failed write or close, in giflib's words
    rlim_t size_limit;       // bytes a file may hold, so that it fills up; 0: none
    bool recorder_gives_up;  // the run failed, so the recorder abandons the movie
  };
  const Case cases[] = {
      {"into a folder that does not exist", "missing/movie.gif", {{0, 0}}, FailsAt::start, false, 0, false},
      {"onto a device, which is no file", "/dev/full", {{0, 0}, {1, 5}}, FailsAt::start, false, 0, false},
      {"into a small file that fills up as it closes", "small.gif", {{0, 0}, {1, 5}}, FailsAt::later, true, 100, false},
      {"into a big file that fills up as it is written",
       "big.gif",
       {{5, 0}, {6, 5}, {5, 9}},
       FailsAt::later,
       true,
       4096,
       false},
      {"with movie time going back", "back.gif", {{0, 10}, {1, 20}, {2, 15}}, FailsAt::later, false, 0, false},
      {"with no picture", "empty.gif", {}, FailsAt::later, false, 0, false},
      {"given up by the recorder", "given-up.gif", {{0, 0}, {1, 5}}, FailsAt::never, false, 0, true},
  };
  // A full file may surface as any of these three, depending on whether a write or the close meets
  // it, so a match with one is enough.
  const std::string giflib_reasons[] = {GifErrorString(E_GIF_ERR_WRITE_FAILED), GifErrorString(E_GIF_ERR_CLOSE_FAILED),
                                        GifErrorString(E_GIF_ERR_DISK_IS_FULL)};
  for (const Case& c : cases) {
    const std::string path = file(c.path);
    auto movie = std::make_unique<Movie>();
    std::string error;
    FailsAt failed = FailsAt::never;
    {
      // Lives only in this block, from before start_movie until after finish_movie, so the failure
      // reports and checks below run once it has been destroyed.
      std::unique_ptr<FileSizeLimit> limit;
      if (c.size_limit > 0) limit = std::make_unique<FileSizeLimit>(c.size_limit);
      if (!start_movie(*movie, path, error)) failed = FailsAt::start;
      for (const Offer& offer : c.offers) {
        // Stops at the first failure, so that `error` and `failed` still describe it when they are
        // checked.
        if (failed != FailsAt::never) break;
        if (!offer_frame(*movie, pictures()[static_cast<std::size_t>(offer.picture)], offer.at_cs, error)) {
          failed = FailsAt::later;
        }
      }
      // For a movie to be given up finish_movie must not run; abandon_movie then meets one that is
      // still open with its pictures offered.
      if (failed == FailsAt::never && !c.recorder_gives_up && !finish_movie(*movie, 10, error)) {
        failed = FailsAt::later;
      }
    }
    if (c.recorder_gives_up) abandon_movie(*movie);
    EXPECT_EQ(failed, c.fails_at) << c.name << ": " << error;
    if (failed != FailsAt::never) {
      EXPECT_NE(error.find(path), std::string::npos) << c.name << ": " << error;
      bool in_giflib_words = false;
      for (const std::string& reason : giflib_reasons) in_giflib_words |= error.find(reason) != std::string::npos;
      EXPECT_EQ(in_giflib_words, c.giflib_reason) << c.name << ": " << error;
      // A failed movie stays failed, and giving it up again is harmless.
      std::string again;
      // Time 1000 is later than every offer in the cases, so going back in time cannot be the
      // reason for this refusal.
      EXPECT_FALSE(offer_frame(*movie, pictures()[0], 1000, again)) << c.name;
      EXPECT_FALSE(finish_movie(*movie, 0, again)) << c.name;
      abandon_movie(*movie);
    }
    if (c.path.front() == '/') {
      struct stat info {};
      // Still a character device, so the failed movie neither deleted the path nor put a regular
      // file in its place.
      EXPECT_TRUE(::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode)) << c.name << ": the device is gone";
    }
    // Nor the file written until it would have been renamed.
    EXPECT_TRUE(fs::is_empty(dir_)) << c.name << ": " << fs::directory_iterator(dir_)->path() << " left behind";
  }
}

}  // namespace
}  // namespace polvane
