// The passes a second as the page shows them: counted over the last ten
// seconds, and told again only when they have moved by more than a tenth, so
// that a rate that only wavers, as on a busy machine it does by a tenth from
// one second to the next, costs the one who shows it nothing. A new pace
// begins the count afresh, so that it is not mixed with the old one's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace polvane {

inline constexpr int kPassRateSeconds = 10;                  // the span a rate is counted over
inline constexpr double kPassRateMoves = 0.1;                // of the rate last told
inline constexpr std::int64_t kPassRateEveryUs = 1'000'000;  // between two readings

struct PassRate {
  struct Reading {
    std::uint64_t passes = 0;
    std::int64_t at_us = 0;
  };
  std::array<Reading, kPassRateSeconds + 1> readings{};  // the oldest first
  std::size_t filled = 0;                                // readings taken since the passes began, up to all of them
  double told = 0.0;                                     // the rate last told; 0: none
};

// At a pass, with the passes made so far and the time: the rate to tell, where it is time to tell one.
std::optional<double> rate_to_tell(PassRate& rate, std::uint64_t passes, std::int64_t now_us);

// The passes have stopped (a wait for a key): whether a rate was told, which is now none.
bool passes_stopped(PassRate& rate);

}  // namespace polvane
