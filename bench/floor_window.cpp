// The floor the desktop programs' costs are set beside: the least a window
// of the same renderer can do. It opens as theirs does, shows one picture,
// and then either sleeps until it is closed or, given a rate, wakes that
// many times a second and shows nothing new, as a settled polyline's passes
// at a pace would at best.
//
//   polvane_floor_window [WAKE-UPS-A-SECOND]
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kScale = 2;  // the desktop programs' opening scale where the desktop has room

// White text rows on black, as a title's: what the exec-to-title clock waits for.
void fill_picture(SDL_Texture* texture) {
  std::vector<Uint32> pixels(kWidth * kHeight, 0xFF000000u);
  for (int y = 0; y < 16 * 10; ++y) {
    for (int x = 0; x < kWidth / 2; ++x) pixels[static_cast<std::size_t>(y * kWidth + x)] = 0xFFAAAAAAu;
  }
  SDL_UpdateTexture(texture, nullptr, pixels.data(), kWidth * static_cast<int>(sizeof(Uint32)));
}

void present(SDL_Renderer* renderer, SDL_Texture* texture) {
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

}  // namespace

int main(int argc, char** argv) {
  const int rate = argc > 1 ? std::atoi(argv[1]) : 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 5;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_Window* window =
      SDL_CreateWindow("polvane floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScale * kWidth,
                       kScale * kHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (window == nullptr) return 5;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) return 5;
  SDL_RenderSetLogicalSize(renderer, kWidth, kHeight);
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
  if (texture == nullptr) return 5;
  fill_picture(texture);
  SDL_ShowWindow(window);
  present(renderer, texture);
  for (;;) {
    SDL_Event event;
    const int got = rate > 0 ? SDL_WaitEventTimeout(&event, 1000 / rate) : SDL_WaitEvent(&event);
    if (got != 0 && event.type == SDL_QUIT) break;
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
