/*
 * Decodes the embedded PNG to RGBA bytes and hands them to SDL as the window's icon, giving up at
 * the first step that fails.
 */
#include "platform/sdl/window_icon.h"

#include <png.h>

#include <cstddef>
#include <vector>

namespace polvane {

// data/polvane.svg drawn at 64 x 64 by the build.
extern const unsigned char kWindowIconPng[];
extern const std::size_t kWindowIconPngSize;

void set_window_icon(SDL_Window* window) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, kWindowIconPng, kWindowIconPngSize) == 0) return;
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) return;
  const int width = static_cast<int>(image.width);
  const int height = static_cast<int>(image.height);
  // The surface borrows `pixels` instead of copying them, so the vector must outlive it. At four
  // bytes a pixel, a row of 64 pixels is 256 bytes.
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, 4 * width, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace polvane
