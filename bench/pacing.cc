// Plays the program on a pseudo-terminal several times and measures its
// pacing against the holds it is meant to keep, next to references run
// the same way, as the foreground job on a pseudo-terminal of their own.
// The program is timed from its start to the arrival of the byte that
// replaces its last frame.  The reference for that, reference_holds,
// sleeps the same holds one after another, each from the end of a
// one-byte write, and is timed from its start to its last byte: it pays
// the same wake-ups, so the ratio of the two is the program's own cost.
// `sleep` for as long as the holds add up to, timed to its exit, shows
// what a machine's wake-ups cost beside that.  The reference's start is
// `sleep 0` from its start to its exit, watched closely: a program that
// needs the C library alone, as the player does, so that the player's
// start to frame 1 is a ratio against it.
//   pacing PROGRAM ALLOCATION_COUNTER_LIBRARY REFERENCE_HOLDS [RUNS]
#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/frames_testing.h"
#include "tests/pty_session.h"
#include "tests/replay.h"
#include "tests/scratch.h"

namespace {

using namespace std::chrono_literals;
using Clock = PtySession::Clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Stats {
  double min, median, max;
};

Stats stats(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s PROGRAM ALLOCATION_COUNTER_LIBRARY REFERENCE_HOLDS [RUNS]\n",
                 argv[0]);
    return 2;
  }
  const std::string program = argv[1];
  const std::string preload = argv[2];
  const std::string reference_holds = argv[3];
  const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
  const double holds = static_cast<double>(sum_of_holds().count());

  // The allocation counter's file, under TMPDIR, taken away however the
  // benchmark ends.
  std::string counter_path = temp_folder() + "/snowman-bench-XXXXXX";
  const int counter_fd = mkstemp(counter_path.data());
  if (counter_fd < 0) return 1;
  struct Unlinked {
    const std::string& path;
    ~Unlinked() { unlink(path.c_str()); }
  } counter_gone{counter_path};
  if (ftruncate(counter_fd, sizeof(long)) != 0) return 1;
  void* const shared =
      mmap(nullptr, sizeof(long), PROT_READ | PROT_WRITE, MAP_SHARED, counter_fd, 0);
  if (shared == MAP_FAILED) {
    std::perror("mmap");
    return 1;
  }
  auto* allocations = static_cast<std::atomic<long>*>(shared);

  std::vector<double> to_first_frame, reference_start, off_hold, whole, reference, same_wakeups,
      writes_per_frame;
  std::vector<long> startup_allocations, playing_allocations;
  for (int run = 0; run < runs; ++run) {
    allocations->store(0);
    PtySession session({program}, {"LD_PRELOAD=" + preload,
                                   std::string("SNOWMAN_ALLOCATION_COUNTER=") + counter_path});
    if (!session.wait_for("\n", 10s)) return 1;
    startup_allocations.push_back(allocations->load());
    if (!session.wait_for(prompt, 20s)) return 1;
    playing_allocations.push_back(allocations->load() - startup_allocations.back());
    writes_per_frame.push_back(static_cast<double>(session.writes_made() - 1) /
                               static_cast<double>(frame_table.size()));

    // On screen: from the byte that completes a frame to the first one
    // that changes it again.
    const Replay replay = replay_run(session.output());
    if (!replay.problem.empty()) {
      std::fprintf(stderr, "%s", replay.problem.c_str());
      return 1;
    }
    to_first_frame.push_back(ms(session.arrival(0) - session.started()));
    for (std::size_t k = 0; k < frame_table.size(); ++k) {
      off_hold.push_back(
          ms(session.arrival(replay.left_at[k]) - session.arrival(replay.shown_at[k])) -
          frame_table[k].hold_ms);
    }
    whole.push_back(
        ms(session.arrival(replay.left_at[frame_table.size() - 1]) - session.started()));
    session.type("x");
    session.wait_exit(exit_limit);

    {
      PtySession holder({reference_holds});
      if (!holder.wait_for("!", 20s)) return 1;
      same_wakeups.push_back(ms(holder.arrival(holder.output().find('!')) - holder.started()));
      holder.wait_exit(exit_limit);
    }

    {
      PtySession starter({"/bin/sleep", "0"});
      const timespec a_moment = {0, 20000};
      const auto deadline = Clock::now() + 5s;
      while (starter.running() && Clock::now() < deadline) nanosleep(&a_moment, nullptr);
      reference_start.push_back(ms(Clock::now() - starter.started()));
    }
    PtySession sleeper({"/bin/sleep", std::to_string(holds / 1000)});
    sleeper.wait_exit(20s);
    reference.push_back(ms(Clock::now() - sleeper.started()));
  }

  const Stats first = stats(to_first_frame), start = stats(reference_start), off = stats(off_hold),
              run = stats(whole), ref = stats(reference), same = stats(same_wakeups),
              writes = stats(writes_per_frame);
  // What the program's own work (its layout and its writes) may add to a
  // run that sleeps the same holds with the same wake-ups.
  constexpr double run_target = 1.001;
  // What the program may take to show frame 1, against what a program
  // that needs the C library alone takes to start and end.
  constexpr double start_target = 1.0;
  std::printf("%d runs on a pseudo-terminal, %zu frames, %.0f ms of holds\n\n", runs,
              frame_table.size(), holds);
  std::printf("| measure | min | median | max | target |\n|---|---|---|---|---|\n");
  std::printf("| start to frame 1 (ms) | %.2f | %.2f | %.2f | |\n", first.min, first.median,
              first.max);
  std::printf("| reference `sleep 0`, start to exit (ms) | %.2f | %.2f | %.2f | |\n", start.min,
              start.median, start.max);
  std::printf("| start to frame 1 over the reference's | | %.2f | | within %.2f |\n",
              first.median / start.median, start_target);
  std::printf("| on screen minus hold, per frame (ms) | %+.2f | %+.2f | %+.2f | within 2 |\n",
              off.min, off.median, off.max);
  std::printf("| start to the prompt (ms) | %.1f | %.1f | %.1f | |\n", run.min, run.median,
              run.max);
  std::printf("| that over the holds | %.4f | %.4f | %.4f | |\n", run.min / holds,
              run.median / holds, run.max / holds);
  std::printf("| reference: the holds slept after one-byte writes (ms) | %.1f | %.1f | %.1f | |\n",
              same.min, same.median, same.max);
  std::printf("| start to the prompt over that reference's | | %.4f | | within %.4f |\n",
              run.median / same.median, run_target);
  std::printf("| reference `sleep` over the holds | %.4f | %.4f | %.4f | |\n", ref.min / holds,
              ref.median / holds, ref.max / holds);
  std::printf("| writes per frame | %.2f | %.2f | %.2f | 1 |\n", writes.min, writes.median,
              writes.max);
  std::printf("| heap allocations while playing | %ld | | %ld | 0 |\n",
              *std::min_element(playing_allocations.begin(), playing_allocations.end()),
              *std::max_element(playing_allocations.begin(), playing_allocations.end()));
  std::printf("| heap allocations before frame 1 | %ld | | %ld | |\n",
              *std::min_element(startup_allocations.begin(), startup_allocations.end()),
              *std::max_element(startup_allocations.begin(), startup_allocations.end()));
  // The time on screen is read where the benchmark reads the frames off
  // the pseudo-terminal: a frame read late lengthens its own and shortens
  // the one before.  Only that can take it below zero.
  std::printf(
      "\nOn screen is timed as the frames arrive at this benchmark's reads of the\n"
      "pseudo-terminal, so a frame read late (a loaded machine) shortens the one\n"
      "before it: a minimum below zero is that delivery, not a short hold.  Each\n"
      "hold itself sleeps to a deadline counted from the end of its frame's write.\n");
  return 0;
}
