/*
 * Encodes the surface as a palette PNG with libpng and leaves no file behind when that fails.
 * write_png owns the file and the libpng structures, and encode does the steps that may fail. A
 * failed write travels from the callbacks to encode by a long jump, with its errno kept in
 * PngFile, and write_png then cleans up and words the error.
 */
#include "platform/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/palette.h"

namespace polvane {

namespace {

// libpng reports a failed write through its error callback, which jumps out;
// the reason is the C library's, kept here for the message.
struct PngFile {
  std::FILE* file = nullptr;
  // Stays 0 until a write, flush or close fails.
  int write_errno = 0;
};

void write_data(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<PngFile*>(png_get_io_ptr(png));
  if (std::fwrite(data, 1, length, out->file) != length) {
    out->write_errno = errno != 0 ? errno : EIO;
    // Does not return: it jumps to the setjmp in encode, so the errno has to be stored first.
    png_error(png, "write failed");
  }
}

void flush_data(png_structp png) {
  auto* out = static_cast<PngFile*>(png_get_io_ptr(png));
  if (std::fflush(out->file) != 0) {
    out->write_errno = errno != 0 ? errno : EIO;
    png_error(png, "write failed");
  }
}

bool encode(png_structp png, png_infop info, PngFile& out, const Surface& surface) {
  // Must come before the libpng calls below, which jump back here on an error. The jump runs no
  // destructors, so nothing in this function may own memory or a handle.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &out, &write_data, &flush_data);
  // Eight bits an index match the surface's one byte a pixel, so its rows can be handed over
  // without packing.
  png_set_IHDR(png, info, kSurfaceWidth, kSurfaceHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[16];
  for (std::size_t i = 0; i < 16; ++i) {
    colours[i] = {to_8_bit(kPalette[i].red), to_8_bit(kPalette[i].green), to_8_bit(kPalette[i].blue)};
  }
  png_set_PLTE(png, info, colours, 16);
  png_write_info(png, info);
  for (int y = 0; y < kSurfaceHeight; ++y) {
    // libpng takes a non-const row but only reads it.
    auto* row = const_cast<png_bytep>(surface.pixels.data() + static_cast<std::size_t>(y) * kSurfaceWidth);
    // Row y starts at y * 640, the last one at 479 * 640 = 306560.
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool write_png(const std::string& path, const Surface& surface, std::string& error) {
  PngFile out{std::fopen(path.c_str(), "wb")};
  if (out.file == nullptr) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  // info is null if either structure could not be made, so this one test covers both.
  const bool out_of_memory = info == nullptr;
  bool written = !out_of_memory && encode(png, info, out, surface);
  // Runs after a failed encode too, since the jump ends inside encode and control comes back here
  // as usual.
  png_destroy_write_struct(&png, out_of_memory ? nullptr : &info);
  // The close is where a full disk shows: the last block was only buffered.
  if (std::fclose(out.file) != 0 && written) {
    written = false;
    out.write_errno = errno != 0 ? errno : EIO;
  }
  if (written) return true;
  std::remove(path.c_str());
  // EIO covers an error libpng raised by itself, with no failed write behind it.
  error = "cannot write " + path + ": " +
          (out_of_memory ? std::string("out of memory") : std::strerror(out.write_errno != 0 ? out.write_errno : EIO));
  return false;
}

}  // namespace polvane
