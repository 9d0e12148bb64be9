// A person's run, and the link to it: typed again by the recorder from the
// link's time and keys, it ends on the person's last picture.
#include "platform/shared/run_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "platform/headless/headless_platform.h"
#include "platform/pc_timer.h"
#include "services/machine.h"
#include "tests/support/machine_fixture.h"
#include "tools/headless/recording.h"
#include "tools/headless/script.h"

namespace polvane {
namespace {

// The headless machine as a page's host sees it: what it passes on, recorded as the page records it.
class RecordedHost final : public Platform {
 public:
  explicit RecordedHost(HeadlessPlatform& machine) : machine_(machine) {}

  RunRecord record;
  std::uint64_t passes = 0;

  bool open_screen(const Surface& surface, std::string& failure_reason) override {
    return machine_.open_screen(surface, failure_reason);
  }
  void close_screen() override { machine_.close_screen(); }
  std::int64_t now_us() override { return machine_.now_us(); }
  bool next_key_event(KeyEvent& event) override {
    if (!machine_.next_key_event(event)) return false;
    record_key(record, event, passes);
    return true;
  }
  void picture_is_whole() override { machine_.picture_is_whole(); }
  void note_empty_poll() override {
    ++passes;
    machine_.note_empty_poll();
  }
  void wait_for_key_event(std::int64_t deadline_us) override {
    record_wait(record, machine_.clock_us(), deadline_us);
    machine_.wait_for_key_event(deadline_us);
  }
  void expect_input(InputPurpose purpose) override { machine_.expect_input(purpose); }
  void note_seed(double seed) override {
    record_seed(record, machine_.clock_us());
    machine_.note_seed(seed);
  }
  void play_note(double freq_hz, double tone_us, double rest_us) override {
    machine_.play_note(freq_hz, tone_us, rest_us);
  }
  void stop_sound() override { machine_.stop_sound(); }
  void write_terminal_line(std::string_view text) override { machine_.write_terminal_line(text); }

 private:
  HeadlessPlatform& machine_;
};

// A person: a while at the title, the range typed at once, a key after some passes, Space after more.
struct Person {
  std::int64_t start_us;
  std::int64_t title_wait_us;
  std::uint64_t passes_before_next = 37;
  std::uint64_t passes_before_space = 90;
};

struct PersonsRun {
  std::array<std::uint8_t, kSurfaceWidth * kSurfaceHeight> last_picture{};
  RunRecord record;
  std::uint64_t passes = 0;
};

PersonsRun run_as(const Person& person) {
  HeadlessPlatform machine(person.start_us);
  RecordedHost host(machine);
  auto program = std::make_unique<Machine>(host);
  int blocks = 0;
  std::uint64_t keys_at = 0;
  machine.driver = [&](HeadlessMoment moment) {
    if (moment == HeadlessMoment::blocked) {
      switch (blocks++) {
        case 0:
          machine.advance_to(machine.clock_us() + person.title_wait_us);
          machine.type_text(" ");
          return;
        case 1: machine.type_text("150\r400\r"); return;
        default: machine.type_text(" "); return;  // whatever else asks
      }
    }
    if (moment != HeadlessMoment::empty_poll) return;
    if (keys_at == 0) keys_at = machine.empty_polls();
    const std::uint64_t since = machine.empty_polls() - keys_at;
    if (since == person.passes_before_next) machine.type_text("x");
    if (since == person.passes_before_next + person.passes_before_space) machine.type_text(" ");
  };
  PersonsRun run;
  EXPECT_EQ(run_program(*program), 0);
  run.last_picture = program->screen.surface.pixels;
  run.record = host.record;
  run.passes = host.passes;
  return run;
}

Recording replay(const RunLink& link) {
  std::vector<ScriptStep> script;
  ScriptError error;
  EXPECT_TRUE(parse_script_line("wait", 1, script, error) && parse_script_line("keys " + link.keys, 2, script, error))
      << error.message;
  RecordingOptions options;
  options.start_us = link.time_us;
  return record_run(script, options);
}

TEST(RunLink, TypedAgainFromItsLinkARunEndsOnItsLastPicture) {
  const std::int64_t noon = kTypedRunStartUs, tick = this_tick_us(noon);
  std::vector<Person> people = {
      {noon, 3'217'000},                    // a while at the title
      {tick + 54'800, 1'000'000 - 54'800},  // the key at the start of a tick
      {tick + 27'000, 12'345'678},          // and in the middle of one
      {kDayUs - 2'000'000, 5'000'000},      // seeded after midnight
      {noon, 2'000'000, 1, 1},              // keys a pass apart
  };
  // A key at once, the run started anywhere in four ticks, whose edges fall each at another place
  // among the hundredths a link's time is written in: the replay must keep to the run's tick.
  for (std::int64_t into_us = 0; into_us < 220'000; into_us += 3'300) people.push_back({tick + into_us, 0});
  for (const Person& person : people) {
    SCOPED_TRACE("start " + std::to_string(person.start_us) + ", title " + std::to_string(person.title_wait_us));
    const PersonsRun run = run_as(person);
    const std::optional<RunLink> link = run_link(run.record, run.passes, true);
    ASSERT_TRUE(link.has_value());
    SCOPED_TRACE("time " + std::to_string(link->time_us) + ", keys " + link->keys);
    EXPECT_EQ(link->time_us % 10'000, 0) << "a start in hundredths";
    EXPECT_LT(link->time_us, kDayUs);
    const Recording replayed = replay(*link);
    EXPECT_EQ(replayed.status, 0);
    ASSERT_FALSE(replayed.snapshots.empty());
    EXPECT_TRUE(replayed.snapshots.back().surface->pixels == run.last_picture) << "the replay ends on another picture";
  }
}

TEST(RunLink, KeysAsTakenWithThePassesBetween) {
  const PersonsRun run = run_as({kTypedRunStartUs, 0, 5, 7});
  const std::optional<RunLink> link = run_link(run.record, run.passes, true);
  ASSERT_TRUE(link.has_value());
  // The keys follow what the title waited for, if anything: the x after six polls that found none.
  const std::string keys = " 150<Enter>400<Enter><passes 6>x<passes 7> ";
  ASSERT_GE(link->keys.size(), keys.size());
  EXPECT_EQ(link->keys.substr(link->keys.size() - keys.size()), keys);
  EXPECT_TRUE(link->keys == keys || link->keys.starts_with("<advance ")) << link->keys;
  // A run still going: the passes since its last key count too.
  EXPECT_EQ(run_link(run.record, run.passes + 4, false)->keys, link->keys + "<passes 4>");
  EXPECT_EQ(run_link(RunRecord{}, 0, false), std::nullopt) << "before its first wait a run has no link";
}

}  // namespace
}  // namespace polvane
