#include "app/polyline.h"

#include <cmath>
#include <new>

#include "services/arithmetic.h"
#include "services/clock.h"
#include "services/extended.h"
#include "services/keyboard.h"
#include "services/random.h"
#include "services/screen.h"
#include "services/step.h"
#include "services/stop.h"

namespace polvane {
namespace {

constexpr std::uint8_t kBackground = 0;

// Storing a real into an integer: nearest, halves to even. The columns are
// exact in double precision (multiples of 2^-31 times 320, or halves).
std::int16_t store_rounded(double value) { return static_cast<std::int16_t>(round_half_even(value)); }

std::unique_ptr<std::int16_t[]> zeroed_array(std::size_t size) {
  return std::unique_ptr<std::int16_t[]>(new (std::nothrow) std::int16_t[size]());
}

}  // namespace

std::int16_t polyline_row(int k, int n) {
  const Extended quotient = extended_divide(static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(n));
  const Extended row = extended_add(extended_multiply(quotient, kSpanY), kTopY);
  return static_cast<std::int16_t>(to_integer(row));
}

void build(Machine& machine, Polyline& polyline, std::int16_t n) {
  step(machine);
  polyline.x.reset();  // the previous count's arrays go before the new ones come
  polyline.y.reset();
  polyline.count = 0;
  if (n < 0) error_stop(machine, ErrorNumber::subscript_out_of_range, ErrorPlace::allocating_polyline);
  const auto points = static_cast<std::size_t>(n) + 1;
  polyline.x = zeroed_array(points);
  polyline.y = zeroed_array(points);
  if (!polyline.x || !polyline.y) error_stop(machine, ErrorNumber::out_of_memory, ErrorPlace::allocating_polyline);
  polyline.count = n;

  std::int16_t k = 0;
  for (;;) {
    step(machine);
    polyline.x[static_cast<std::size_t>(k)] = store_rounded(kLeftX + next_random(machine) * (kRightX - kLeftX));
    step(machine);
    polyline.y[static_cast<std::size_t>(k)] = polyline_row(k, n);
    step(machine);
    if (k == n) break;
    assign_checked(machine, k + 1, k, ErrorPlace::building_polyline);
  }
  // The loop's own increment past the last point: 32 767 + 1 does not fit.
  std::int16_t after_last = k;
  assign_checked(machine, k + 1, after_last, ErrorPlace::building_polyline);
  if (after_last == k) error_stop(machine, ErrorNumber::overflow, ErrorPlace::building_polyline);
}

void draw_all(Machine& machine, const Polyline& polyline) {
  const std::int16_t* x = polyline.x.get();
  const std::int16_t* y = polyline.y.get();
  for (int k = 1; k < polyline.count; ++k) {
    draw_segment(machine, x[k - 1], y[k - 1], x[k], y[k]);
    draw_segment(machine, x[k], y[k], x[k + 1], y[k + 1]);
  }
}

void pause(Machine& machine) {
  const auto start = static_cast<float>(time_of_day(machine));
  for (;;) {
    step(machine);
    picture_is_whole(machine);  // the polyline stands drawn: a window may show it in the pause
    double elapsed = time_of_day(machine) - static_cast<double>(start);
    // Midnight passed; a small minus is only the rounding of start.
    if (elapsed < -kDaySeconds / 2) elapsed += kDaySeconds;
    if (elapsed >= static_cast<double>(static_cast<float>(kPauseSeconds))) return;
  }
}

// Out of line, called afresh for every pass: a browser swaps in a function's
// optimised code only at its next call, so a pass inlined into the loop that
// repeats it ran unoptimised for as long as the count lasted.
[[gnu::noinline]] void smoothing_pass(Machine& machine, Polyline& polyline) {
  std::int16_t* x = polyline.x.get();
  const std::int16_t* y = polyline.y.get();
  for (int k = 1; k < polyline.count; ++k) {
    draw_segment(machine, x[k - 1], y[k - 1], x[k], y[k], kBackground);
    draw_segment(machine, x[k], y[k], x[k + 1], y[k + 1], kBackground);
    step(machine);
    x[k] = store_rounded(x[k - 1] * kWeight + x[k + 1] * kWeight);
    draw_segment(machine, x[k - 1], y[k - 1], x[k], y[k]);
    draw_segment(machine, x[k], y[k], x[k + 1], y[k + 1]);
  }
}

std::string poll_key(Machine& machine) {
  step(machine);
  return read_key(machine);
}

std::string run_count(Machine& machine, Polyline& polyline, std::int16_t n) {
  clear_screen(machine);
  print_count(machine, n);
  print_line(machine, " points  -> key...(SPACE=END)");
  build(machine, polyline, n);
  draw_all(machine, polyline);
  pause(machine);
  for (;;) {
    smoothing_pass(machine, polyline);
    std::string key = poll_key(machine);
    if (!key.empty()) return key;
  }
}

}  // namespace polvane
