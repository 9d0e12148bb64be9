// The floor the page's load is measured against: the least an Emscripten page
// does to show a picture from a thread of its own. main starts the thread,
// which fills a 640 x 480 picture and hands it to the page's canvas.
#include <emscripten.h>
#include <pthread.h>

#include <cstdint>

// EM_ASM names its arguments $0, $1, ...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

namespace {

constexpr int kWidth = 640, kHeight = 480;

std::uint32_t rgba[kWidth * kHeight];

void* draw_title(void*) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) rgba[y * kWidth + x] = (x ^ y) & 8 ? 0xffffffff : 0xff000000;
  }
  MAIN_THREAD_EM_ASM(
      {
        const canvas = document.getElementById("screen");
        const pixels = new Uint8ClampedArray(HEAPU8.slice($0, $0 + $1 * $2 * 4).buffer);
        canvas.getContext("2d").putImageData(new ImageData(pixels, $1, $2), 0, 0);
      },
      rgba, kWidth, kHeight);
  return nullptr;
}

}  // namespace

int main() {
  pthread_t thread;
  pthread_create(&thread, nullptr, draw_title, nullptr);
  pthread_detach(thread);
  return 0;
}
