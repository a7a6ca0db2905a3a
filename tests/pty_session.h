// Runs a program on a pseudo-terminal of its own, as if a person had
// started it from a shell in a terminal window, and keeps everything it
// shows with the time it arrived.
//
// The program runs as the shell's foreground job: a small stand-in for a
// job-control shell leads the terminal's session and starts the program in
// a process group of its own, so that the program can be stopped and
// continued as under a real shell.  The stand-in ends the way the program
// ends (with its exit status, or by the same signal).
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How long a test waits for the program to end once nothing more holds
// it (the key typed, the signal sent): long enough for the slowest pass
// (the sanitizers', an emulator's, on a machine loaded twice over), since
// the wait ends as soon as the program does.  A program that would wait
// on without end still fails it.
inline constexpr std::chrono::seconds exit_limit{30};

class PtySession {
 public:
  using Clock = std::chrono::steady_clock;

  // Runs `command`: the program's path, then its arguments, with TERM=xterm
  // unless `extra_env` says otherwise ("TERM" alone: no TERM at all), on a
  // terminal window of `rows` by `columns`.  `before_start` runs in the program's process just
  // before the program starts, with the terminal already on its standard streams.
  explicit PtySession(const std::vector<std::string>& command,
                      const std::vector<std::string>& extra_env = {},
                      const std::function<void()>& before_start = {}, int rows = 24,
                      int columns = 80);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Reads until `text` has arrived; false on time-out or when the program
  // has ended without showing it.
  bool wait_for(std::string_view text, std::chrono::milliseconds timeout);
  // Reads until `done` says yes of everything arrived so far; false on
  // time-out or when the program has ended first.
  bool wait_until(const std::function<bool(const std::string&)>& done,
                  std::chrono::milliseconds timeout);
  // Reads whatever arrives for `how_long`.
  void read_for(std::chrono::milliseconds how_long);

  // Types on the terminal's keyboard.
  void type(std::string_view keys);
  // Sends the program a signal, as kill(1) would.
  void send(int signal_number);
  // Writes on the terminal as the shell does between jobs ("[1]+ Stopped").
  void shell_writes(std::string_view text);
  // The shell's bg: the shell takes the terminal's foreground back, and the
  // program, stopped, goes on in the background.
  void to_background();
  // The shell's fg: the program is the terminal's foreground job again, and
  // is continued.
  void to_foreground();
  // Makes the window another size, as a person dragging its corner does,
  // and says where in output() that happened.
  std::size_t resize(int rows, int columns);

  // The exit status once the program has ended (reading what it still
  // shows), as a shell reports it (128 + the signal for a program ended by
  // one), or nothing if it is still running after `timeout`.
  std::optional<int> wait_exit(std::chrono::milliseconds timeout);
  bool running();
  // The signal that ended the program, or 0.
  int ended_by() const { return ended_by_; }
  // Whether the program is stopped, where the system says.
  std::optional<bool> stopped() const;
  // Waits up to `timeout` for the program to stop; whether it did, where
  // the system says.
  std::optional<bool> wait_stopped(std::chrono::milliseconds timeout) const;

  // Everything shown so far, with the terminal's "\r\n" as "\n".
  std::string text() const;
  const std::string& output() const { return output_; }
  // When the byte at `offset` of output() arrived.
  Clock::time_point arrival(std::size_t offset) const;

  Clock::time_point started() const { return started_; }
  // The terminal's settings before the program started, and now.
  const termios& initial_settings() const { return initial_; }
  termios settings() const;
  // Whether they are now as they were before the program started.
  bool terminal_as_found() const;
  // Changes them, as a shell does when it takes the terminal back.
  void set_settings(const termios& settings);
  // What is left in the terminal's input for whatever reads it next (the
  // shell, once the program has ended), taken out.
  std::string input_left();
  // The write system calls the program has made so far, or -1 where the
  // system does not say.
  long writes_made() const;

 private:
  // What arrived from the terminal in one read, and when.
  struct Chunk {
    Clock::time_point at;
    std::size_t offset;  // where it starts in output_
  };

  bool read_some(std::chrono::milliseconds timeout);
  // kill(2) for the program, through its descriptor where there is one.
  int signal_program(int signal_number);

  int master_ = -1;
  int slave_ = -1;       // kept open, so the terminal outlives the program
  pid_t leader_ = -1;    // the shell's stand-in
  pid_t program_ = -1;   // the program, in its own process group
  int program_fd_ = -1;  // a descriptor for it, where the system has them
  std::optional<int> status_;
  int ended_by_ = 0;
  termios initial_ = {};
  Clock::time_point started_;
  std::string output_;
  std::vector<Chunk> chunks_;
};
