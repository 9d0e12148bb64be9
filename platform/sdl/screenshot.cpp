/*
 * Works out where screenshots go, names them and writes them as PNG files. The folder comes from
 * two lookups in turn, the desktop's folder settings and then the home folder; an empty string
 * stands for "none" all the way, and save_screenshot turns it into an error message. Saving claims
 * a free name first and writes the picture into the file so claimed.
 */
#include "platform/sdl/screenshot.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/shared/png_writer.h"

namespace polvane {
namespace {

std::string home_folder() {
  // A relative HOME is passed over for the password database, whose static buffer is copied into
  // the returned string.
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) return user->pw_dir;
  return {};
}

// The pictures line of user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Pictures" or
// an absolute path in double quotes.
std::string configured_pictures_folder(const std::string& home) {
  const char* config_home = std::getenv("XDG_CONFIG_HOME");
  const std::string config =
      config_home != nullptr && config_home[0] == '/' ? std::string(config_home) : home + "/.config";
  std::ifstream settings(config + "/user-dirs.dirs");
  const std::string key = "XDG_PICTURES_DIR=\"";
  std::string line;
  while (std::getline(settings, line)) {
    // The key itself ends in a quote, so a line holding only the key passes the last test; the
    // size test stops it before the subtraction below could wrap around.
    if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    // With home /home/u, "$HOME/Pictures" loses its first 5 characters and becomes
    // /home/u/Pictures.
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    if (!value.empty() && value[0] == '/') return value;
  }
  return {};
}

}  // namespace

std::string pictures_folder() {
  const std::string home = home_folder();
  const std::string pictures = configured_pictures_folder(home);
  std::error_code error;
  // The error_code overload does not throw: a folder that cannot be examined counts as absent.
  if (!pictures.empty() && std::filesystem::is_directory(pictures, error)) return pictures;
  return home;
}

std::string screenshot_name(const std::string& program, const std::tm& moment) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &moment);
  return program + "-" + stamp + ".png";
}

std::string save_screenshot(const Surface& screen, const std::string& program, const std::string& folder,
                            const std::tm& moment, std::string& error) {
  if (folder.empty()) {
    error = "no home folder to save it in";
    return {};
  }
  const std::string name = screenshot_name(program, moment);
  const std::string stem = folder + "/" + name.substr(0, name.size() - 4);
  std::string path = folder + "/" + name;
  // A name is taken by creating the file, so that anything there, a link
  // too, keeps it, and two shots in the same second get a name each.
  OutputFile out;
  // Only EEXIST moves on to the next name: x.png, then x-2.png, x-3.png. Another failure, such as
  // a folder without write permission, would recur for each name, so it ends the loop.
  for (int copy = 2; !open_new_output(out, path, error); ++copy) {
    if (out.failure != EEXIST) return {};
    path = stem + "-" + std::to_string(copy) + ".png";
  }
  if (!write_png(out, screen, error)) return {};
  return path;
}

}  // namespace polvane
