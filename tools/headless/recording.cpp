#include "tools/headless/recording.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

#include "app/program.h"
#include "platform/headless/headless_platform.h"
#include "services/machine.h"

namespace polvane {
namespace {

// Thrown from inside the program when it needs input the script will never give.
struct ScriptExhausted {};

struct TimedEvent {
  std::int64_t time_us;
  std::string text;
};

std::string format_seconds(std::int64_t us) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%06lld", static_cast<long long>(us / 1'000'000),
                static_cast<long long>(us % 1'000'000));
  return text;
}

std::string format_tenths(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

std::string shortest(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// Walks the script as the program runs: steps that only act (keys, snap) at
// once, steps that wait for the program until their moment has come.
struct ScriptDriver {
  const std::vector<ScriptStep>& script;
  HeadlessPlatform& platform;
  Recording& recording;
  const Surface* surface = nullptr;
  std::size_t next = 0;
  const ScriptStep* running = nullptr;
  std::int64_t passes_left = 0;
  std::int64_t advance_until_us = 0;

  void snap(const std::string& name) {
    auto copy = std::make_unique<Surface>(surface != nullptr ? *surface : Surface{});
    recording.snapshots.push_back({name, std::move(copy)});
  }

  // Runs acting steps up to the next waiting one.
  void run_acting_steps() {
    while (running == nullptr && next < script.size()) {
      const ScriptStep& step = script[next++];
      switch (step.kind) {
        case StepKind::keys:
          for (const KeyEvent& key : step.keys) platform.inject(key);
          break;
        case StepKind::snap: snap(step.name); break;
        case StepKind::wait: running = &step; break;
        case StepKind::passes:
          running = &step;
          passes_left = step.count;
          break;
        case StepKind::advance:
          running = &step;
          advance_until_us = platform.clock_us() + step.duration_us;
          break;
      }
    }
  }

  bool moment_reached(HeadlessMoment moment) {
    switch (running->kind) {
      case StepKind::wait: return moment == HeadlessMoment::blocked;
      case StepKind::passes:
        return moment == HeadlessMoment::blocked || (moment == HeadlessMoment::empty_poll && --passes_left == 0);
      case StepKind::advance:
        if (moment == HeadlessMoment::blocked) platform.advance_to(advance_until_us);
        return platform.clock_us() >= advance_until_us;
      default: return true;
    }
  }

  void on_moment(HeadlessMoment moment) {
    for (;;) {
      if (running == nullptr) {
        if (moment != HeadlessMoment::clock) throw ScriptExhausted{};
        return;
      }
      if (!moment_reached(moment)) return;
      running = nullptr;
      run_acting_steps();
      // Still blocked with nothing typed: the next step meets the same moment.
      if (moment != HeadlessMoment::blocked || platform.events_pending()) return;
    }
  }
};

}  // namespace

Recording record_run(const std::vector<ScriptStep>& script, std::int64_t start_us) {
  Recording recording;
  HeadlessPlatform platform(start_us);
  auto machine = std::make_unique<Machine>(platform);
  std::vector<TimedEvent> events;
  const auto log = [&](std::int64_t time_us, std::string text) { events.push_back({time_us, std::move(text)}); };

  ScriptDriver driver{script, platform, recording};
  driver.surface = &machine->screen.surface;
  machine->on_seed = [&](double t) { log(platform.clock_us(), "seed " + shortest(t)); };
  platform.on_note = [&](const RecordedNote& note) {
    log(note.start_us, "tone " + format_tenths(note.freq_hz) + " " + format_tenths(note.tone_us / 1000.0));
    if (note.rest_us > 0) {
      log(note.start_us + static_cast<std::int64_t>(note.tone_us), "silence " + format_tenths(note.rest_us / 1000.0));
    }
  };
  platform.on_console_line = [&](std::string_view text) {
    recording.console_lines.emplace_back(text);
    log(platform.clock_us(), "console " + std::string(text));
  };
  platform.on_screen_closed = [&](const Surface&) { driver.snap("final"); };

  driver.run_acting_steps();
  platform.driver = [&](HeadlessMoment moment) { driver.on_moment(moment); };
  std::string exit_text;
  try {
    recording.status = run_program(*machine);
    exit_text = "exit " + std::to_string(recording.status);
  } catch (const ScriptExhausted&) {
    recording.status = kStatusScriptExhausted;
    recording.script_exhausted = true;
    driver.snap("final");
    exit_text = "exit script-exhausted";
  }

  // Rests are logged when they begin, which may be after later calls.
  std::stable_sort(events.begin(), events.end(),
                   [](const TimedEvent& a, const TimedEvent& b) { return a.time_us < b.time_us; });
  const std::int64_t end_us = std::max(platform.clock_us(), events.empty() ? 0 : events.back().time_us);
  events.push_back({end_us, exit_text});
  for (const TimedEvent& event : events) {
    recording.events.push_back(format_seconds(event.time_us - start_us) + " " + event.text);
  }
  return recording;
}

}  // namespace polvane
