// Long headless runs of this build's program: random ranges up to the largest
// count, random keys during the passes, breaks at random moments. Every run
// must end as the program says it ends, and memory must stay flat.
//
//   polvane-soak-PROGRAM [ROUNDS]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/text/screen_text.h"
#include "services/machine.h"
#include "tools/headless/recording.h"

namespace {

using polvane::is_polvane;

// Takes the number after "VmRSS:" in /proc/self/status; strtol skips the padding before it and
// stops at the unit. The result is 0 when no such line is found.
long resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

// One generated round: the script lines to play, and what ended_as_it_must holds the finished run
// to. A break leaves expected_status at 0 and only adds a check of the last screen.
struct Run {
  std::vector<std::string> script;
  int expected_status = 0;
  bool ends_with_break = false;
};

// The count walk of the program, to know how a run must end.
Run make_run(std::mt19937& random) {
  Run run;
  std::uniform_int_distribution<int> choice(0, 99);
  const int kind = choice(random);
  // Half the rounds start at 1 to 100, about a third at 100 to 3,099, and the rest near the top,
  // at 25,000 to 29,789, where growth by a tenth can reach 32,767.
  int n1 = kind < 50   ? 1 + choice(random)
           : kind < 85 ? 100 + static_cast<int>(random() % 3000)
                       : 25'000 + static_cast<int>(random() % 4'790);
  if (kind == 98) n1 = 29'788;  // grows to 32 766, the largest count there is
  if (kind == 99) n1 = -1 - static_cast<int>(random() % 100);
  const int n2 = std::min(32'766, std::abs(n1) + static_cast<int>(random() % 5'000));
  run.script = {"wait", "keys x", "wait", "keys " + std::to_string(n1) + "<Enter>" + std::to_string(n2) + "<Enter>"};

  const int counts = 1 + static_cast<int>(random() % 6);
  const bool with_break = choice(random) < 30;
  int count = n1;
  const char* keys[] = {"a", "<Enter>", "<Esc>", "<F1>", "<Up>", "<Alt+X>", "<xff>", "<Shift>"};
  for (int i = 0;; ++i) {
    if (count > n2) return run;  // the loop is over: a normal end
    // Grows the count by a tenth, rounded down for negatives too: 50 becomes 55, and -15 becomes
    // -17. The key pressed after the passes then adds 1, so 50 leads to 56 for the next turn.
    const int grown = count + (count >= 0 ? count / 10 : -((-count + 9) / 10));
    // 32,767 itself already counts as too large: 29,789 + 2,978 hits it and expects status 6,
    // while 29,788 stops just below at 32,766.
    if (grown > 32'767 || grown == 32'767) {
      run.expected_status = 6;
      // The closing message holds until a key comes, so the script waits for that and then types
      // one.
      run.script.push_back("wait");
      run.script.push_back("keys k");
      return run;
    }
    // Only a negative start gets here, and on the first turn, since growth keeps it below 0.
    if (grown < 0) {
      run.expected_status = 9;
      run.script.push_back("wait");
      run.script.push_back("keys k");
      return run;
    }
    count = grown;
    run.script.push_back("passes " + std::to_string(1 + random() % 4));
    if (i + 1 == counts) {
      if (with_break) {
        run.ends_with_break = true;
        run.script.push_back("keys <Ctrl+Break>");
        // "wait" needs the program to block for a key; the other program is given two more empty
        // polls instead before the k.
        run.script.push_back(is_polvane() ? "wait" : "passes 2");
        run.script.push_back("keys k");
      } else {
        run.script.push_back("keys <Space>");
      }
      return run;
    }
    const std::string key = keys[random() % 8];
    run.script.push_back("keys " + key);
    if (key == "<Shift>") run.script.push_back("keys a");  // a lone Shift is no keystroke
    ++count;
  }
}

// Reports just the first mismatch in `why`. Status goes first: a run the recorder cut short has
// 124 or 3, which never equals the 0, 6 or 9 expected here.
bool ended_as_it_must(const Run& run, const polvane::Recording& recording, std::string& why) {
  if (recording.status != run.expected_status) {
    why = "status " + std::to_string(recording.status) + ", not " + std::to_string(run.expected_status);
    return false;
  }
  if (recording.snapshots.empty() || recording.snapshots.back().name != "final") {
    why = "the screen was not given back";
    return false;
  }
  const std::string last_screen = polvane::screen_text(*recording.snapshots.back().surface);
  if (is_polvane() && run.ends_with_break && last_screen.find("*Break*") == std::string::npos) {
    why = "no *Break* on the last screen";
    return false;
  }
  if (is_polvane() && run.expected_status != 0 &&
      last_screen.find("Hit any key to return to system") == std::string::npos) {
    why = "no closing line on the last screen";
    return false;
  }
  // The other program reports on the terminal, not the screen: its last line must begin, for
  // status 6, with "Error 6 at pgm-ctr: ".
  if (!is_polvane() && run.expected_status != 0 &&
      (recording.terminal_lines.empty() ||
       recording.terminal_lines.back().rfind("Error " + std::to_string(run.expected_status) + " at pgm-ctr: ", 0) !=
           0)) {
    why = "no error report on the terminal";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
  // The fixed seed repeats the same sequence of draws; start times come from this generator too,
  // so an added draw shifts all later rounds.
  std::mt19937 random(2026);
  long warm_kib = 0;
  int failures = 0;
  for (int round = 0; round < rounds; ++round) {
    const Run run = make_run(random);
    std::string text;
    for (const std::string& line : run.script) text += line + "\n";
    std::vector<polvane::ScriptStep> steps;
    polvane::ScriptError error;
    if (!polvane::parse_script(text, steps, error)) {
      std::fprintf(stderr, "round %d: bad script line %lld: %s\n", round, static_cast<long long>(error.line),
                   error.message.c_str());
      return 2;
    }
    const polvane::Recording recording =
        polvane::record_run(steps, {.start_us = static_cast<std::int64_t>(random() % 86'400) * 1'000'000});
    std::string why;
    if (!ended_as_it_must(run, recording, why)) {
      ++failures;
      std::fprintf(stderr, "round %d: %s\n%s", round, why.c_str(), text.c_str());
    }
    // The baseline is taken once early rounds have run, so start-up growth is not counted; a
    // shorter soak takes it after its last round.
    if (round == std::min(rounds - 1, 20)) warm_kib = resident_kib();
  }
  const long end_kib = resident_kib();
  std::printf(
      "%s: %d runs, %d ended otherwise than they must; resident memory %ld KiB after 20 runs, %ld KiB at the end\n",
      is_polvane() ? "polvane" : "polvane386", rounds, failures, warm_kib, end_kib);
  // Growth above 8 MiB (8,192 KiB) fails the soak even when all rounds ended as expected.
  if (end_kib - warm_kib > 8 * 1024) {
    std::fprintf(stderr, "resident memory grew by %ld KiB\n", end_kib - warm_kib);
    return 1;
  }
  return failures == 0 ? 0 : 1;
}
