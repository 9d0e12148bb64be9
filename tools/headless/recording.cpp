#include "tools/headless/recording.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string_view>

#include "app/program.h"
#include "platform/headless/headless_platform.h"
#include "platform/shared/pace.h"
#include "platform/shared/typist.h"
#include "services/machine.h"
#include "tools/headless/output_files.h"
#include "tools/headless/stop_signals.h"

namespace polvane {
namespace {

// Thrown from inside the program when it needs input the script will never
// give, when its virtual time is up, or when a signal asks the run to end.
struct ScriptExhausted {};
struct LimitReached {};
struct StopSignalled {
  int signal_number;
};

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

// The log, in the order of its times, written as it comes. Everything is
// logged when it happens but a rest, which begins when its tone ends: it
// waits here until the run's time has reached it, unless the tone is cut
// short before.
struct EventLog {
  std::int64_t start_us;
  std::function<void(std::string)> write;
  std::vector<TimedEvent> later{};  // by time; a few rests at most
  std::int64_t last_us = 0;

  void write_until(std::int64_t time_us) {
    std::size_t done = 0;
    for (; done < later.size() && later[done].time_us <= time_us; ++done) write_now(later[done]);
    later.erase(later.begin(), later.begin() + static_cast<std::ptrdiff_t>(done));
  }

  void write_now(const TimedEvent& event) {
    last_us = std::max(last_us, event.time_us);
    write(format_seconds(event.time_us - start_us) + " " + event.text);
  }

  void add(std::int64_t time_us, std::string text, std::int64_t now_us) {
    write_until(time_us);
    TimedEvent event{time_us, std::move(text)};
    if (time_us <= now_us) {
      write_now(event);
      return;
    }
    const auto after = std::upper_bound(later.begin(), later.end(), time_us,
                                        [](std::int64_t t, const TimedEvent& e) { return t < e.time_us; });
    later.insert(after, std::move(event));
  }

  void forget_later() { later.clear(); }
};

// The note sounding, so that one cut short is told as such: by stop_sound
// or by the next note, which takes its place.
struct SoundingTone {
  std::int64_t start_us = 0;
  std::int64_t end_us = 0;  // at or before start_us: none sounds
};

// Walks the script as the program runs: steps that only act (burst, snap) at
// once, steps that wait for the program until their moment has come, and the
// typed keys (keys) one by one, each as soon as the keyboard buffer has room.
struct ScriptDriver {
  const std::vector<ScriptStep>& script;
  const RecordingOptions& options;
  HeadlessPlatform& platform;
  const Machine& machine;
  Recording& recording;
  std::size_t next = 0;
  const ScriptStep* running = nullptr;
  std::int64_t passes_left = 0;
  std::int64_t advance_until_us = 0;
  Typist typist{};
  PassClock passes{options.pace};

  std::int64_t elapsed_us() const { return platform.clock_us() - options.start_us; }
  std::int64_t limit_at_us() const { return options.start_us + options.limit_us; }

  void frame(FrameMoment moment) {
    if (options.on_frame) options.on_frame(machine.screen.surface, elapsed_us(), moment);
  }

  void snap(const std::string& name) {
    if (options.on_snap) {
      options.on_snap(name, machine.screen.surface);
    } else {
      recording.snapshots.push_back({name, std::make_unique<Surface>(machine.screen.surface)});
    }
    frame(FrameMoment::snap);
  }

  void type(HeadlessMoment moment) {
    const TypingMoment typing = moment == HeadlessMoment::blocked      ? TypingMoment::blocked
                                : moment == HeadlessMoment::empty_poll ? TypingMoment::empty_poll
                                                                       : TypingMoment::clock;
    type_keys(
        typist, typing, platform.clock_us(), [this] { return platform.events_pending(); },
        [this] { return machine.keyboard.count < kKeyboardBufferSize; },
        [this](const KeyEvent& key) { platform.inject(key); });
  }

  // With a pace, the clock moves on at each poll until the next pass is due,
  // as the desktop's waits there; a pass longer than the pace starts it anew.
  void pace_the_passes() {
    if (passes.pace > 0) platform.advance_to(std::min(next_pass_due_us(passes, platform.clock_us()), limit_at_us()));
  }

  // Runs acting steps up to the next waiting one.
  void run_acting_steps() {
    while (running == nullptr && next < script.size()) {
      const ScriptStep& step = script[next++];
      switch (step.kind) {
        case StepKind::keys: add_key_text(typist, step.key_text); break;
        case StepKind::burst: {
          std::string error;
          const std::optional<std::vector<KeyEvent>> keys = parse_key_text(step.key_text, error);
          for (const KeyEvent& key : *keys) platform.inject(key);
          break;
        }
        case StepKind::snap: snap(step.name); break;
        case StepKind::wait: running = &step; break;
        case StepKind::passes:
          running = &step;
          passes_left = step.count;
          break;
        case StepKind::advance:
          running = &step;
          advance_until_us = platform.clock_us() + std::min(step.duration_us, limit_at_us() - platform.clock_us());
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
    if (options.stop_signal != nullptr && *options.stop_signal != 0) throw StopSignalled{*options.stop_signal};
    if (platform.clock_us() >= limit_at_us()) throw LimitReached{};
    if (moment == HeadlessMoment::empty_poll) {
      pace_the_passes();
      frame(FrameMoment::pass);
    }
    if (moment == HeadlessMoment::blocked) frame(FrameMoment::wait);
    const bool blocked = moment == HeadlessMoment::blocked;
    for (;;) {
      type(moment);
      // Keys on their way: the program does not wait for the script yet.
      if (blocked && platform.events_pending()) return;
      // Blocked while the keys wait for the clock: time passes at once, as in a script's advance.
      if (const std::optional<std::int64_t> due = typist_due_us(typist); blocked && due) {
        platform.advance_to(std::min(*due, limit_at_us()));
        if (platform.clock_us() >= limit_at_us()) throw LimitReached{};
        continue;
      }
      if (running == nullptr) {
        if (moment != HeadlessMoment::clock && done_typing(typist) && !platform.events_pending())
          throw ScriptExhausted{};
        return;
      }
      if (!moment_reached(moment)) return;
      running = nullptr;
      run_acting_steps();
      // Still blocked with nothing typed: the next step meets the same moment.
      if (!blocked) return;
    }
  }
};

}  // namespace

Recording record_run(const std::vector<ScriptStep>& script, const RecordingOptions& options) {
  Recording recording;
  HeadlessPlatform platform(options.start_us);
  auto machine = std::make_unique<Machine>(platform);
  EventLog events{options.start_us, [&](std::string line) {
                    if (options.on_event) {
                      options.on_event(line);
                    } else {
                      recording.events.push_back(std::move(line));
                    }
                  }};
  const auto log = [&](std::int64_t time_us, std::string text) {
    events.add(time_us, std::move(text), platform.clock_us());
  };

  ScriptDriver driver{script, options, platform, *machine, recording};
  platform.on_seed = [&](double t) { log(platform.clock_us(), "seed " + shortest(t)); };
  SoundingTone tone;
  // What sounded of a tone stopped before its end, and no rest after it.
  const auto cut_sound = [&](std::int64_t at_us) {
    events.write_until(at_us);
    if (at_us < tone.end_us) log(at_us, "cut " + format_tenths(static_cast<double>(at_us - tone.start_us) / 1000.0));
    events.forget_later();
    tone = {};
  };
  platform.on_note = [&](const RecordedNote& note) {
    cut_sound(note.start_us);
    tone = {note.start_us, note.start_us + static_cast<std::int64_t>(note.tone_us)};
    log(note.start_us, "tone " + format_tenths(note.freq_hz) + " " + format_tenths(note.tone_us / 1000.0));
    if (note.rest_us > 0) log(tone.end_us, "silence " + format_tenths(note.rest_us / 1000.0));
  };
  platform.on_sound_stopped = [&] { cut_sound(platform.clock_us()); };
  platform.on_terminal_line = [&](std::string_view text) {
    recording.terminal_lines.emplace_back(text);
    log(platform.clock_us(), "console " + std::string(text));
  };
  platform.on_screen_closed = [&](const Surface&) { driver.snap(kFinalPictureName); };

  driver.run_acting_steps();
  platform.driver = [&](HeadlessMoment moment) { driver.on_moment(moment); };
  std::string exit_text;
  try {
    recording.status = run_program(*machine);
    exit_text = "exit " + std::to_string(recording.status);
  } catch (const ScriptExhausted&) {
    recording.status = kStatusScriptExhausted;
    recording.script_exhausted = true;
    exit_text = "exit script-exhausted";
  } catch (const LimitReached&) {
    recording.status = kStatusLimitReached;
    recording.limit_reached = true;
    exit_text = "exit limit-reached";
  } catch (const StopSignalled& stopped) {
    recording.status = kStatusSignalBase + stopped.signal_number;
    recording.stopped_by_signal = stopped.signal_number;
    exit_text = "exit signal " + signal_name(stopped.signal_number);
  }
  // Stopped by the recorder, the screen as it stands is the last picture.
  if (recording.script_exhausted || recording.limit_reached || recording.stopped_by_signal != 0) {
    platform.driver = nullptr;
    driver.snap(kFinalPictureName);
  }

  events.write_until(INT64_MAX);
  events.write_now({std::max(platform.clock_us(), events.last_us), exit_text});
  return recording;
}

}  // namespace polvane
