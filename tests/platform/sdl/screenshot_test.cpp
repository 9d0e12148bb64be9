// Where PrtSc saves the screen, and under which name: no display needed.
#include "platform/sdl/screenshot.h"

#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace polvane {
namespace {

namespace fs = std::filesystem;

// Checks the picture's file name, the choice of folder and the saving itself. The fixture gives
// each test a fresh home and points HOME at it, so pictures_folder reads the settings the test
// wrote and not those of the person running it. The saving tests pass a folder and a fixed moment
// directly, so that names collide on purpose and the numbering shows.
std::tm moment(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0: March 2026 is stored as 126 and 2.
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

// A home folder of its own, with HOME and XDG_CONFIG_HOME pointing into it.
class ScreenshotFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string, since the setenv below may invalidate the pointer getenv returned.
    if (const char* home = std::getenv("HOME")) saved_home_ = home;
    // The process id keeps test programs running at the same time out of each other's folders.
    home_ = fs::temp_directory_path() / ("polvane-screenshot-test-" + std::to_string(getpid()));
    // An aborted run may have left a folder with the same id, and old pictures in it would shift
    // the numbering.
    fs::remove_all(home_);
    fs::create_directories(home_ / ".config");
    setenv("HOME", home_.c_str(), 1);
    // An inherited value would lead the search away from .config under the test's home, where
    // settings writes.
    unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override {
    fs::remove_all(home_);
    setenv("HOME", saved_home_.c_str(), 1);
  }
  // Each call replaces the whole file. The stream is a temporary, so the file is written and
  // closed before the caller goes on.
  void settings(const std::string& line) { std::ofstream(home_ / ".config" / "user-dirs.dirs") << line << "\n"; }

  fs::path home_;
  std::string saved_home_;
};

TEST(ScreenshotName, ProgramAndLocalMoment) {
  EXPECT_EQ(screenshot_name("polvane", moment(2026, 3, 14, 9, 30, 5)), "polvane-20260314-093005.png");
  EXPECT_EQ(screenshot_name("polvane386", moment(1999, 12, 31, 23, 59, 59)), "polvane386-19991231-235959.png");
}

TEST_F(ScreenshotFolder, HomeWithoutFolderSettings) { EXPECT_EQ(pictures_folder(), home_.string()); }

TEST_F(ScreenshotFolder, PicturesFolderWhereItExists) {
  fs::create_directories(home_ / "Bilder");
  // The comment and the desktop entry must be passed over to reach the third line.
  settings("# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"");
  EXPECT_EQ(pictures_folder(), (home_ / "Bilder").string());
}

TEST_F(ScreenshotFolder, AbsolutePicturesFolder) {
  fs::create_directories(home_ / "elsewhere");
  settings("XDG_PICTURES_DIR=\"" + (home_ / "elsewhere").string() + "\"");
  EXPECT_EQ(pictures_folder(), (home_ / "elsewhere").string());
}

TEST_F(ScreenshotFolder, HomeWhenThePicturesFolderIsMissingOrUnreadable) {
  // In turn: a folder that doesn't exist, a path neither absolute nor under $HOME, a value without
  // quotes, and a closing quote left out.
  for (const std::string line : {"XDG_PICTURES_DIR=\"$HOME/Pictures\"", "XDG_PICTURES_DIR=\"Pictures\"",
                                 "XDG_PICTURES_DIR=$HOME", "XDG_PICTURES_DIR=\"$HOME/Bilder"}) {
    // Made so that the last line can fail only for its missing quote, not for a missing folder.
    fs::create_directories(home_ / "Bilder");
    settings(line);
    EXPECT_EQ(pictures_folder(), home_.string()) << line;
  }
}

TEST_F(ScreenshotFolder, ConfigHomeIsHonoured) {
  fs::create_directories(home_ / "cfg");
  fs::create_directories(home_ / "Fotos");
  // The file lies directly in the configured folder, with no .config below it.
  std::ofstream(home_ / "cfg" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
  setenv("XDG_CONFIG_HOME", (home_ / "cfg").c_str(), 1);
  EXPECT_EQ(pictures_folder(), (home_ / "Fotos").string());
}

TEST_F(ScreenshotFolder, SavesAnIndexedPictureAndNeverOverwrites) {
  Surface screen;
  screen.pixels[0] = 12;
  const std::tm at = moment(2026, 12, 22, 16, 0, 0);
  std::ofstream(home_ / "polvane-20261222-160000.png") << "an earlier picture";
  std::string error;
  const std::string second = save_screenshot(screen, "polvane", home_.string(), at, error);
  const std::string third = save_screenshot(screen, "polvane", home_.string(), at, error);
  EXPECT_EQ(second, (home_ / "polvane-20261222-160000-2.png").string()) << error;
  EXPECT_EQ(third, (home_ / "polvane-20261222-160000-3.png").string()) << error;
  // The earlier text is 18 bytes long, so this size shows it was left alone.
  EXPECT_EQ(fs::file_size(home_ / "polvane-20261222-160000.png"), 18u);

  png_image image{};
  // libpng wants the structure zeroed and its version set before reading begins.
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, second.c_str()), 0);
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 480u);
  EXPECT_NE(image.format & PNG_FORMAT_FLAG_COLORMAP, 0u);
  EXPECT_EQ(image.colormap_entries, 16u);
  // Only the header was read, so what libpng allocated for it must be released here.
  png_image_free(&image);
}

TEST_F(ScreenshotFolder, ANameHeldByALinkIsPassedOverNeverWrittenThrough) {
  const std::tm at = moment(2026, 12, 22, 16, 0, 0);
  // This link points at nothing. A check that follows links would call the name free, and writing
  // to it would create missing.png.
  fs::create_symlink(home_ / "missing.png", home_ / "polvane-20261222-160000.png");
  std::ofstream(home_ / "kept.png") << "kept";
  fs::create_symlink(home_ / "kept.png", home_ / "polvane-20261222-160000-2.png");
  std::string error;
  EXPECT_EQ(save_screenshot(Surface{}, "polvane", home_.string(), at, error),
            (home_ / "polvane-20261222-160000-3.png").string())
      << error;
  // symlink_status looks at the entry itself, so even a dangling link at that name would be
  // noticed.
  EXPECT_FALSE(fs::exists(fs::symlink_status(home_ / "missing.png")));
  EXPECT_EQ(fs::file_size(home_ / "kept.png"), 4u);
  EXPECT_TRUE(fs::is_symlink(home_ / "polvane-20261222-160000.png"));
  EXPECT_TRUE(fs::is_symlink(home_ / "polvane-20261222-160000-2.png"));
}

TEST(Screenshot, WithoutAFolderSaysWhy) {
  std::string error;
  EXPECT_EQ(save_screenshot(Surface{}, "polvane", "", moment(2026, 1, 1, 0, 0, 0), error), "");
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace polvane
