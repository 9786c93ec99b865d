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
