// Files and folders that must not outlive a run stopped by a signal: a process stopped by
// SIGINT, SIGTERM, SIGHUP, SIGPIPE or SIGXFSZ first removes every path registered here, then
// ends by the same signal, so its parent sees the status 128 + signal.
#pragma once

#include <signal.h>

#include <string>

namespace common {

// Registers a file, or a folder (removed after the files, and only when empty), and installs
// the handlers on first use. Both are forgotten again with forget_on_signal.
void remove_on_signal(const std::string& path, bool is_folder);
void forget_on_signal(const std::string& path);

// What a stop by one of the signals above should tell about the run's results: written on
// standard error as "PROGRAM: stopped by SIGNAL: NOTE" before the process ends. An empty note
// says nothing; set_stop_program sets PROGRAM and clears the note (run_guarded calls it first).
void set_stop_program(const std::string& program);
void set_stop_note(const std::string& note);

// Once a run's results are all in place, `sentence` says so ("the results in DIR are
// complete"): a later stop, and any later failure (standard output full, say), then tell it.
// Cleared by set_stop_program.
void note_results_complete(const std::string& sentence);
// The sentence, or empty.
const std::string& results_complete_note();

// Keeps the signals above away from the calling thread, so that they are always handled by a
// thread that does not hold the registry; worker threads call it first.
void block_stop_signals_in_this_thread();

// Holds the signals above back in the calling thread for its life; one that arrives meanwhile
// is handled when it ends.
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  sigset_t old_;
};

}  // namespace common
