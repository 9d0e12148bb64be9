// Checks of what the real desktop program showed and sounded, for the
// desktop tests: a screenshot of a polyline, and a recording of the tone.
//
//   inspect_capture polyline SHOT.png
//   inspect_capture tone SAMPLES.f32 RATE HZ MS
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480;

bool read_rgb(const char* path, std::vector<unsigned char>& rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path) == 0) return false;
  image.format = PNG_FORMAT_RGB;
  if (image.width != kWidth || image.height != kHeight) return false;
  rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}

// The polyline is light cyan, within columns 160..480, and one connected
// line from row 10 to the bottom edge. The header's text, in the same colour,
// lies in the box of its 36 cells on the top row (counts of up to 5 digits).
bool in_header(int x, int y) { return y < 16 && x < 288; }

int check_polyline(const char* path) {
  std::vector<unsigned char> rgb;
  if (!read_rgb(path, rgb)) {
    std::fprintf(stderr, "cannot read a 640 x 480 picture from %s\n", path);
    return 1;
  }
  std::vector<int> lit(kWidth * kHeight, 0);
  int start = -1;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const unsigned char* p = &rgb[static_cast<std::size_t>((y * kWidth + x) * 3)];
      if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
      if (p[0] != 85 || p[1] != 255 || p[2] != 255) {
        std::fprintf(stderr, "pixel %d,%d is %d,%d,%d, not light cyan\n", x, y, p[0], p[1], p[2]);
        return 1;
      }
      if (!in_header(x, y) && (x < 160 || x > 480 || y < 10)) {
        std::fprintf(stderr, "pixel %d,%d lies outside the polyline's band\n", x, y);
        return 1;
      }
      lit[static_cast<std::size_t>(y * kWidth + x)] = 1;
      if (y == kHeight - 1) start = y * kWidth + x;
    }
  }
  if (start < 0) {
    std::fprintf(stderr, "nothing on the bottom row\n");
    return 1;
  }
  // Everything outside the header is one 8-connected piece, up to row 10.
  std::vector<int> stack{start};
  bool reaches_row_10 = false;
  while (!stack.empty()) {
    const int at = stack.back();
    stack.pop_back();
    if (lit[static_cast<std::size_t>(at)] != 1) continue;
    lit[static_cast<std::size_t>(at)] = 2;
    const int x = at % kWidth, y = at / kWidth;
    reaches_row_10 = reaches_row_10 || (y == 10 && x >= 160 && x <= 480);
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && nx < kWidth && ny >= 0 && ny < kHeight) stack.push_back(ny * kWidth + nx);
      }
    }
  }
  for (int at = 0; at < kWidth * kHeight; ++at) {
    if (lit[static_cast<std::size_t>(at)] == 1 && !in_header(at % kWidth, at / kWidth)) {
      std::fprintf(stderr, "pixel %d,%d is not joined to the line\n", at % kWidth, at / kWidth);
      return 1;
    }
  }
  // Text next to the line may join it above row 10, so only reaching row 10 counts.
  if (!reaches_row_10) {
    std::fprintf(stderr, "the line does not reach up to row 10\n");
    return 1;
  }
  return 0;
}

// The first run of sound: its length, and its pitch from the rising zero crossings.
int check_tone(const char* path, double rate, double expected_hz, double expected_ms) {
  std::ifstream file(path, std::ios::binary);
  std::vector<float> samples;
  float sample = 0;
  while (file.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
  std::size_t first = 0;
  while (first < samples.size() && samples[first] == 0.0f) ++first;
  std::size_t last = first;
  for (std::size_t i = first; i < samples.size() && i < first + static_cast<std::size_t>(rate); ++i) {
    if (samples[i] != 0.0f) last = i;
  }
  if (first == samples.size()) {
    std::fprintf(stderr, "no sound in %s\n", path);
    return 1;
  }
  const double length_ms = static_cast<double>(last - first + 1) * 1000.0 / rate;
  int crossings = 0;
  std::size_t first_crossing = 0, last_crossing = 0;
  for (std::size_t i = first + 1; i <= last; ++i) {
    if (samples[i - 1] < 0 && samples[i] > 0) {
      if (crossings == 0) first_crossing = i;
      last_crossing = i;
      ++crossings;
    }
  }
  const double hz = crossings > 1 ? (crossings - 1) * rate / static_cast<double>(last_crossing - first_crossing) : 0;
  std::printf("tone: %.1f Hz for %.1f ms\n", hz, length_ms);
  if (std::fabs(hz - expected_hz) > 1.0 || std::fabs(length_ms - expected_ms) > 1.0) {
    std::fprintf(stderr, "expected %.1f Hz for %.1f ms\n", expected_hz, expected_ms);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "polyline") == 0) return check_polyline(argv[2]);
  if (argc == 6 && std::strcmp(argv[1], "tone") == 0) {
    return check_tone(argv[2], std::atof(argv[3]), std::atof(argv[4]), std::atof(argv[5]));
  }
  std::fprintf(stderr, "usage: inspect_capture polyline SHOT.png | tone SAMPLES.f32 RATE HZ MS\n");
  return 2;
}
