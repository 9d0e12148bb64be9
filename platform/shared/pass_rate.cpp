/*
 * Measures passes a second from the oldest to the newest of a few spaced readings, and returns the
 * rate only when it has moved enough from the one last told.
 */
#include "platform/shared/pass_rate.h"

#include <algorithm>
#include <cmath>

namespace polvane {

std::optional<double> rate_to_tell(PassRate& rate, std::uint64_t passes, std::int64_t now_us) {
  auto& readings = rate.readings;
  std::size_t& filled = rate.filled;
  if (filled > 0 && now_us - readings[filled - 1].at_us < kPassRateEveryUs) return std::nullopt;
  if (filled == readings.size()) {  // the oldest goes
    // The rotation puts the oldest reading last, where the new one overwrites it.
    std::rotate(readings.begin(), readings.begin() + 1, readings.end());
    --filled;
  }
  readings[filled++] = {passes, now_us};
  if (filled < 2) return std::nullopt;
  const PassRate::Reading& first = readings[0];
  const PassRate::Reading& last = readings[filled - 1];
  // 300 passes over 2,000,000 microseconds give 150.
  const double now =
      static_cast<double>(last.passes - first.passes) * 1e6 / static_cast<double>(last.at_us - first.at_us);
  if (rate.told > 0.0 && std::abs(now - rate.told) <= rate.told * kPassRateMoves) return std::nullopt;
  rate.told = now;
  return now;
}

bool passes_stopped(PassRate& rate) {
  const bool told = rate.told > 0.0;
  // Old readings would count the pause as slow passes.
  rate = PassRate{};
  return told;
}

}  // namespace polvane
