// The built program, run end to end with its output going to a file, a
// closed descriptor or a dead pipe, and no one at a keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "tests/frames_testing.h"
#include "tests/run_program.h"

namespace {

// Every row of every frame, in order, each ending in a line break.
std::string all_rows() {
  std::string text;
  for (const Frame& frame : frame_table) text += shown(frame);
  return text;
}

// The name becomes the last part of the test's name, so each case needs its own, in letters,
// digits and underscores.
struct RunCase {
  const char* name;
  std::vector<std::string> args;
  Stream in;
  Stream out;
};

// googletest finds this by argument-dependent lookup and prints the name for a failed case;
// without it the struct would show as raw bytes.
void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

class EndToEnd : public testing::TestWithParam<RunCase> {};

// Wherever its output goes, a case must end normally with status 0: if SIGPIPE ended it on the
// dead pipe, say, signal would be set and exit_status would stay -1.
TEST_P(EndToEnd, PlaysTheWholeRunAndExitsZero) {
  const RunCase& c = GetParam();
  const Outcome run = run_program(c.args, c.in, c.out);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.errors, "");
  // Only a lower bound, so a slow machine cannot fail it, while a run cut short by a failed write
  // does.
  EXPECT_GE(run.elapsed, sum_of_holds()) << "the frame table's holds, added up";
  if (c.out == Stream::file) {
    EXPECT_EQ(run.output, all_rows());
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), rows_played)
        << "rows: the frame table's, rows_per_frame a frame";
  }
  if (c.out == Stream::limited_file) {
    // This expects the first 4096 bytes, or all the rows if they come to fewer, since substr stops
    // at the end of the text.
    EXPECT_EQ(run.output, all_rows().substr(0, file_size_limit)) << "not the rows up to the limit";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, EndToEnd,
    testing::Values(
        RunCase{"to_a_file", {}, Stream::dev_null, Stream::file},
        RunCase{"with_arguments", {"--help", "-x", "frame", ""}, Stream::dev_null, Stream::file},
        RunCase{"with_no_standard_input", {}, Stream::closed, Stream::file},
        RunCase{"with_standard_output_closed", {}, Stream::dev_null, Stream::closed},
        RunCase{"into_a_pipe_with_no_reader", {}, Stream::dev_null, Stream::dead_pipe},
        RunCase{"onto_a_full_disk", {}, Stream::dev_null, Stream::dev_full},
        RunCase{"past_a_file_size_limit", {}, Stream::dev_null, Stream::limited_file},
        RunCase{"with_nothing_at_all", {"x"}, Stream::closed, Stream::closed}),
    [](const testing::TestParamInfo<RunCase>& info) { return info.param.name; });

}  // namespace

namespace {

TEST(EndToEndKey, WaitsForAKeyAfterTheLastFrame) {
  // The key comes 1.5 s after the holds alone add up, which gives a program that does not wait
  // time to be gone, so that waited_for_key stays false.
  const auto key_after = sum_of_holds() + std::chrono::milliseconds(1500);
  const Outcome run = run_program({}, Stream::key_pipe, Stream::file, key_after);
  EXPECT_TRUE(run.waited_for_key) << "it ended before the key was sent";
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.output, all_rows());
  EXPECT_EQ(run.errors, "");
  EXPECT_GE(run.elapsed, key_after);
}

}  // namespace
