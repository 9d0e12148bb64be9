#include "platform/shared/png_writer.h"

#include <png.h>

#include <string_view>

#include "platform/shared/output_file.h"
#include "platform/shared/palette.h"

namespace polvane {

namespace {

// libpng writes through these; a failed write is kept in the file, told at
// its close, and stops the encoding at once.
void write_data(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<OutputFile*>(png_get_io_ptr(png));
  append_output(*out, {reinterpret_cast<const char*>(data), length});
  if (out->failure != 0) png_error(png, "write failed");
}

void flush_data(png_structp) {}  // the close flushes, and checks

bool encode(png_structp png, png_infop info, OutputFile& out, const Surface& surface) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &out, &write_data, &flush_data);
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
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool write_png(const std::string& path, const Surface& surface, std::string& error) {
  OutputFile out;
  return open_output(out, path, error) && write_png(out, surface, error);
}

bool write_png(OutputFile& out, const Surface& surface, std::string& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  const bool out_of_memory = info == nullptr;
  const bool encoded = !out_of_memory && encode(png, info, out, surface);
  png_destroy_write_struct(&png, out_of_memory ? nullptr : &info);
  if (!encoded && out.failure == 0) {  // libpng's own trouble: nothing failed to be written
    discard_output(out);
    error = "cannot write " + out.path + ": " + (out_of_memory ? "out of memory" : "the encoder failed");
    return false;
  }
  return close_output(out, error);
}

}  // namespace polvane
